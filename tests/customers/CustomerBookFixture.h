#pragma once

#include "customers/CustomerBook.h"
#include "customers/CustomerBookNavigationController.h"
#include "customers/CustomerCell.h"
#include "customers/CustomerView.h"
#include "data/sync/CustomerDownloadManager.h"
#include "kit/base/BaseTabBarController.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/foundation/Clock.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Window.h"
#include "session/GlobalManager.h"
#include "support/Finger.h"
#include "support/RecordedEvents.h"
#include "support/WaitFor.h"
#include "sync/SyncFixture.h"

// The customer book as the app shows it: the tab's stack in a tab bar under the main stack, in
// a window, for a salesperson signed in on the fake server with generated customers. Timers
// are driven by the test; animations are instant.
class CustomerBookFixture : public SyncFixture {
protected:
    inline static const QString kPages = QStringLiteral("getclientsbyincrementalupdate");

    explicit CustomerBookFixture(int customers = 60) : SyncFixture(FakeData::generated(customers, 5)) {}

    void SetUp() override {
        Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
        SyncFixture::SetUp();
        // A download asks for the changes since the stored time in whole seconds; whole-second
        // times keep every change in one download only.
        server.withData([](FakeData& data) {
            for (FakeCustomer& customer : data.customers) {
                customer.updateTime -= customer.updateTime % 1000;
            }
        });
        AnalyticsClient::sharedInstance().start(QStringLiteral("test"), QStringLiteral("1"));
        Clock::setTimersDriven(true);
    }

    void TearDown() override {
        GlobalManager::shareInstance().setPendingData(nullptr);
        window.setRootViewController(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CustomerDownloadManager::shareInstance()->cancelDownload();
        Clock::setTimersDriven(false);
        SyncFixture::TearDown();
    }

    // Builds the stacks and shows the window: the book appears and starts its first download.
    void open() {
        book = new CustomerBook;
        stack = new CustomerBookNavigationController(book);
        stack->setNavigationBarHidden(true);
        tabs = new BaseTabBarController;
        tabs->setViewControllers({stack});
        main = new BaseNavigationController(tabs);
        main->setIsCustomerPopGesture(true);
        main->navigationBar()->setBarTintColor(KQFlatSettings::navigationBarTint());
        tabs->navigationItem()->setTitleView(stack->createTitleView());
        window.setRootViewController(main);
        window.makeKeyAndVisible();
        window.layoutIfNeeded();
    }

    // Waits for the download's end (the bar full), then drives the bar's fade and waits for
    // the lists built from the store.
    void finishDownload(CustomerBook* screen = nullptr) {
        CustomerBook* shown = screen ? screen : book.data();
        ASSERT_TRUE(waitFor(
            [&] {
                return !CustomerDownloadManager::shareInstance()->isDownloading() &&
                       shown->downloadProgressBar() && shown->downloadProgressBar()->progress() == 1.0;
            },
            20000));
        Clock::advance(CustomerBook::kBarFadeDelaySeconds);
        ASSERT_TRUE(waitFor([&] { return !shown->isLocked() && !shown->model()->isBuilding(); }));
        window.layoutIfNeeded();
    }

    void openDownloaded() {
        open();
        finishDownload();
    }

    // Taps title segment `index` where the main bar shows it.
    void tapSegment(int index) {
        SegmentedControl* segments = stack->segmentedControl();
        const QPointF centre(segments->bounds().width() * (index + 0.5) / 3, segments->bounds().height() / 2);
        Finger::tap(&window, segments->convertPoint(centre, nullptr));
        window.layoutIfNeeded();
    }

    PullTableView* shownTable() const { return book->table(book->curSelectSegmentIndex()); }

    // The middle of a row of the shown table, in the table's coordinates as the finger sees them.
    QPointF rowMiddle(int row, double x = 160, int section = 0) const {
        const QRectF rect = shownTable()->rectForRowAtIndexPath(IndexPath::forRow(row, section));
        return QPointF(x, rect.center().y() - shownTable()->contentOffset().y());
    }

    void swipeOpen(int row, int section = 0) {
        // Left of the index bar's column.
        const QPointF from = rowMiddle(row, 280, section);
        Finger::drag(shownTable(), from, from + QPointF(-260, 0));
        window.layoutIfNeeded();
    }

    CustomerCell* cell(int row, int section = 0) const {
        return qobject_cast<CustomerCell*>(
            shownTable()->cellForRowAtIndexPath(IndexPath::forRow(row, section)));
    }

    static qsizetype recorded(const QString& name) { return recordedEventCount(name); }

    Window window;
    QPointer<CustomerBook> book;
    QPointer<CustomerBookNavigationController> stack;
    QPointer<BaseTabBarController> tabs;
    QPointer<BaseNavigationController> main;
};
