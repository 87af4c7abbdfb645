#include "support/RoadFixture.h"

#include "account/UserCenter.h"
#include "app/AppDelegate.h"
#include "customers/CustomerBook.h"
#include "customers/CustomerBookNavigationController.h"
#include "customers/CustomerSearchResults.h"
#include "customers/SearchBar.h"
#include "customers/SearchDetailWindow.h"
#include "data/net/RKSHttpRequestClient.h"
#include "data/net/UserInfo.h"
#include "data/net/ZRHttpClient.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/store/TraceDB.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "data/sync/CustomerDownloadManager.h"
#include "data/ui/CloudManager.h"
#include "detail/AddNote.h"
#include "detail/ContactDetailEntity.h"
#include "detail/CustomerDetail.h"
#include "detail/TodoDetailToolBarFix.h"
#include "detail/TraceDetailEntity.h"
#include "kit/base/BaseNavigationController.h"
#include "platform/foundation/Clock.h"
#include "platform/services/Dialler.h"
#include "platform/services/Reachability.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "support/AppSteps.h"
#include "support/Finger.h"
#include "support/LateSpan.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>

#include <algorithm>

RoadFixture::RoadFixture(FakeData data) : EndToEndFixture(std::move(data)) {}

void RoadFixture::SetUp() {
    EndToEndFixture::SetUp();
    Dialler::setOpener([this](const QString& url) {
        dialled.append(url);
        return true;
    });
}

void RoadFixture::TearDown() {
    AsynQueueManagerStrategyA::shareInstance()->stopUploadTimer();
    app.reset();
    Dialler::setOpener(nullptr);
    Reachability::shared().setStatus(Reachability::ViaWiFi);
    closeDatabases();
}

void RoadFixture::launch() { app = AppSteps::launch(); }

void RoadFixture::quit() {
    AsynQueueManagerStrategyA::shareInstance()->stopUploadTimer();
    app.reset();
    closeDatabases();
}

void RoadFixture::closeDatabases() {
    DBHelper::sharedInstance()->Close();
    DBHelperCustomerBook::sharedInstance()->Close();
}

void RoadFixture::signIn(const QString& phone) { AppSteps::signIn(*app, phone); }

void RoadFixture::signInFirstTime() {
    launch();
    ASSERT_NO_FATAL_FAILURE(signIn(FakeData::kDemoPhone));
    ASSERT_NO_FATAL_FAILURE(AppSteps::tapAwayTheGuide());
}

void RoadFixture::signOut() {
    Finger::tap(app->myBtn());
    ASSERT_TRUE(waitUntilShows(QStringLiteral("退出登录")));
    window()->layoutIfNeeded();
    auto* center = qobject_cast<UserCenter*>(app->n3()->viewControllers().value(0));
    ASSERT_NE(center, nullptr);
    TableView* menu = center->tableView();
    Finger::drag(window(), QPointF(160, 400), QPointF(160, 300));
    ASSERT_TRUE(waitFor([menu] { return !menu->isDecelerating() && !menu->isDragging(); }));
    window()->layoutIfNeeded();
    ASSERT_TRUE(Ui::press(window(), QStringLiteral("退出登录")));
    ASSERT_TRUE(waitFor([] { return !UserInfo::isLogin(); }));
}

CustomerBook* RoadFixture::book() const {
    auto* stack = qobject_cast<CustomerBookNavigationController*>(app->n2());
    return stack ? stack->customerbook() : nullptr;
}

void RoadFixture::openBook() {
    Finger::tap(app->customerBtn());
    ASSERT_NE(book(), nullptr);
    // A download ends with its bar full; the bar fades after a short delay, then the lists
    // are built.
    ASSERT_TRUE(waitFor([this] {
        StripedProgressBar* bar = book()->downloadProgressBar();
        return !CustomerDownloadManager::shareInstance()->isDownloading() && (!bar || bar->progress() == 1.0);
    }));
    driveTimers(CustomerBook::kBarFadeDelaySeconds);
    ASSERT_TRUE(waitFor([this] {
        return !book()->uidata()->recentDatas.isEmpty() && !book()->isLocked() &&
               !book()->model()->isBuilding();
    }));
    window()->layoutIfNeeded();
}

void RoadFixture::openCustomer(const CustomerBookEntity& entry) {
    ASSERT_TRUE(Ui::press(window(), entry.showName()));
    ASSERT_TRUE(waitFor([this] {
        page = qobject_cast<CustomerDetail*>(app->allNav()->topViewController());
        return page && !app->allNav()->isTransitioning() &&
               page->loadStage() != CustomerDetail::LoadStage::Requesting;
    }));
    driveTimers(CustomerDetail::kStopRefreshDelay);
    ASSERT_TRUE(waitFor([this] { return page && !page->isLoading(); }));
    // The first detail page on a device lays its guide over the window; a tap takes it away.
    if (!Ui::shownOverlays(window()).isEmpty()) {
        Finger::tap(window());
        ASSERT_TRUE(waitFor([this] { return Ui::shownOverlays(window()).isEmpty(); }));
    }
    window()->layoutIfNeeded();
}

void RoadFixture::openFirstRecentCustomer() {
    ASSERT_NO_FATAL_FAILURE(openBook());
    customer = *book()->uidata()->recentDatas.first();
    ASSERT_NO_FATAL_FAILURE(openCustomer(customer));
}

void RoadFixture::goBackToBook() {
    app->allNav()->popToRootViewControllerAnimated(false);
    ASSERT_TRUE(waitFor([this] { return !app->allNav()->isTransitioning(); }));
}

void RoadFixture::searchTheBook(const QString& name) {
    SearchBar* header = book()->searchBar();
    Ui::typeInto(header->textField(), name);
    ASSERT_TRUE(header->isShow());
    SegmentedControl* segments = header->segmentedControl();
    const QRectF bounds = segments->bounds();
    Finger::tap(window(), segments->convertPoint(QPointF(bounds.width() * 0.75, bounds.height() / 2), nullptr));
    ASSERT_TRUE(waitFor([header] {
        return header->curSelectedIndex() == CustomerSearchResults::BookStore && header->results() &&
               !header->results()->isSearching() && !header->results()->datas().isEmpty();
    }));
}

void RoadFixture::tapFirstResult(CustomerSearchResults* results) {
    window()->layoutIfNeeded();
    TableView* list = results->tableView();
    const QRectF row = list->rectForRowAtIndexPath(IndexPath::forRow(0, 0));
    const QPointF centre(list->bounds().width() / 2, row.center().y() - list->contentOffset().y());
    Finger::tap(window(), list->convertPoint(centre, nullptr));
}

BaseNavigationController* RoadFixture::searchStack() {
    SearchDetailWindow* search = SearchDetailWindow::current();
    return search ? search->detailNavi() : nullptr;
}

void RoadFixture::openFirstSearchResult() {
    tapFirstResult(book()->searchBar()->results());
    ASSERT_TRUE(waitFor([this] {
        page = searchStack() ? qobject_cast<CustomerDetail*>(searchStack()->topViewController()) : nullptr;
        return page && !searchStack()->isTransitioning() &&
               page->loadStage() != CustomerDetail::LoadStage::Requesting;
    }));
    const auto searchOnTop = [this] {
        const QList<View*> shown = Ui::shownOverlays(window());
        return !shown.isEmpty() && shown.last() == SearchDetailWindow::current();
    };
    if (!searchOnTop()) {
        Finger::tap(window());
        ASSERT_TRUE(waitFor(searchOnTop));
    }
    window()->layoutIfNeeded();
}

void RoadFixture::typeNote(AddNote* editor, const QString& text) {
    Finger::tap(editor->textview());
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(editor->textview()->editor(), &commit);
}

void RoadFixture::writeFollowUp(const QString& note, const QString& pictureBeforeSaving) {
    Finger::tap(page->toolbar()->moreBtn());
    AddNote* editor = nullptr;
    ASSERT_TRUE(waitFor([&] {
        editor = qobject_cast<AddNote*>(app->allNav()->topViewController());
        return editor && !app->allNav()->isTransitioning();
    }));
    window()->layoutIfNeeded();
    typeNote(editor, note);
    if (!pictureBeforeSaving.isEmpty()) {
        saveScreen(pictureBeforeSaving);
    }
    Finger::tap(editor->saveBtn());
    ASSERT_TRUE(waitFor([this] {
        return app->allNav()->topViewController() == page.data() && !app->allNav()->isTransitioning();
    }));
}

void RoadFixture::networkGoes(const QString& path) {
    server.setFault(path, FakeFault::dropConnection());
    Reachability::shared().setStatus(Reachability::NotReachable);
}

void RoadFixture::networkComesBack() {
    // Some minutes pass: the server can no longer act on what it was sent before.
    passTheLateSpan();
    server.clearFaults();
    server.clearReceivedRequests();
    // Any answer meanwhile may have reported the network back already; the status goes
    // through a change either way.
    Reachability::shared().setStatus(Reachability::NotReachable);
    Reachability::shared().setStatus(Reachability::ViaWiFi);
}

bool RoadFixture::workerIdle() {
    return !AsynQueueManagerStrategyA::shareInstance()->isUploading() &&
           !CloudManager::shareInstance()->isCloudUploaded();
}

bool RoadFixture::apiQuiet() {
    return RKSHttpRequestClient::APPClient()->client()->operationCount() == 0 &&
           !CustomerDownloadManager::shareInstance()->isDownloading();
}

RoadFixture::ContactRows RoadFixture::contactRowsAt(qint64 time) const {
    ContactRows rows;
    for (const DetailRecord& record : page->cells()) {
        if (record.time() != time) {
            continue;
        }
        if (const auto contact = record.as<ContactDetailEntity>()) {
            ++(contact->ID == -1 ? rows.made : rows.received);
            rows.marked = rows.marked || contact->noUploaded;
        } else if (const auto queued = record.as<ContactInfoData>()) {
            ++rows.made;
            rows.marked = rows.marked || queued->noUploaded;
        }
    }
    return rows;
}

std::shared_ptr<ContactDetailEntity> RoadFixture::lastMadeContact() const {
    for (qsizetype i = page->cells().size() - 1; i >= 0; --i) {
        if (const auto contact = page->cells().at(i).as<ContactDetailEntity>();
            contact && contact->ID == -1) {
            return contact;
        }
    }
    return nullptr;
}

std::shared_ptr<TraceDetailEntity> RoadFixture::noteWith(const QString& content) const {
    for (const DetailRecord& record : page->cells()) {
        if (const auto trace = record.as<TraceDetailEntity>(); trace && trace->content == content) {
            return trace;
        }
    }
    return nullptr;
}

qsizetype RoadFixture::queuedContacts() const {
    return DBHelper::sharedInstance()->contactQueueDB()->getAllContactDataByCid(customer.cid).size();
}

qsizetype RoadFixture::queuedNotes() const {
    return DBHelper::sharedInstance()->traceDB()->getAllDataWithCid(customer.cid).size();
}

int RoadFixture::serverNotes(const QString& content) {
    return server.withData([&](FakeData& data) {
        return int(std::count_if(data.traces.begin(), data.traces.end(), [&](const FakeTrace& trace) {
            return trace.customerId == customer.cid && trace.content == content;
        }));
    });
}

qint64 RoadFixture::userIdOf(const QString& phone) {
    return server.withData([&](FakeData& data) { return data.userByPhone(phone)->id; });
}

void RoadFixture::driveTimers(double seconds) {
    if (Clock::timersDriven()) {
        Clock::advance(seconds);
    }
}
