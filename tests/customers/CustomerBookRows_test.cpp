/*
 * Drives the rows of the downloaded customer book through the window: swiping, the index bar,
 * forwarding, deleting, opening a customer and pulling to refresh. Taps and posted notifications
 * go in, and the tests read back the book's lists, the shared prompt, the recorded events and the
 * requests the fake server received. Two kinds of waiting are kept apart: waitFor lets server
 * replies and queued events arrive, while Clock::advance moves the timed delays. A step that
 * depends on both needs both, in the order the book goes through them. The prompt and the download
 * manager are shared instances, so several tests run out their last timers before ending.
 */
#include "customers/CustomerBookFixture.h"

#include "calendar/CalendarNotifications.h"
#include "customers/CustomerNotifications.h"
#include "customers/SalesListController.h"
#include "data/store/CalendarQueueDB.h"
#include "data/sync/SyncNotifications.h"
#include "detail/CustomerDetail.h"
#include "detail/DetailNotifications.h"
#include "kit/widgets/LoadTouchLock.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "support/ReminderSample.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"

namespace {

using namespace ZRPromptTypes;

class CustomerBookRows : public CustomerBookFixture {
protected:
    void SetUp() override {
        CustomerBookFixture::SetUp();
        openDownloaded();
    }

    // The id at a position of the recent list, in its current order, so the same row can give
    // another customer after a change.
    qint64 cidAt(int row) const { return book->uidata()->recentDatas.at(row)->cid; }

    // Looks the customer up through the level grouping and not the recent list; tests that also
    // check the recent table's row count therefore cover both.
    bool listed(qint64 cid) const { return book->uidata()->levelFindObject(cid) != nullptr; }

    // Hands the shared GlobalManager a pending list whose single lead is for this customer, which
    // makes the book refuse to forward or delete it.
    void makePending(qint64 cid) {
        auto pending = std::make_shared<PendingMessageData>();
        PendingMessageEntity lead;
        lead.cid = cid;
        pending->pendingMessageEntityList.append(lead);
        GlobalManager::shareInstance().setPendingData(pending);
    }

    // Taps a swipe button of an open row, by its title.
    void tapButton(const QString& title) {
        // A failed press returns from this helper only, and the caller goes on to its own checks.
        // The layout that follows a successful press settles the row before they run.
        ASSERT_TRUE(Ui::press(&window, title)) << title.toStdString();
        window.layoutIfNeeded();
    }

    // The y of the middle of title `index` of an index bar, in the bar's coordinates.
    static double titleMiddle(TableIndexBar* bar, int index) {
        // Asks the bar itself which title lies at each half point and averages the first and last
        // hit, so no title height is assumed. If title 1 answers from 20 to 31.5, the result is
        // 25.75. An index that no point answers to gives -1, which is outside the bar.
        double first = -1;
        double last = -1;
        for (double y = 0; y < bar->bounds().height(); y += 0.5) {
            if (bar->titleIndexAt(y) == index) {
                first = first < 0 ? y : first;
                last = y;
            }
        }
        return (first + last) / 2;
    }

    // Empty when no prompt is up, so tests assert has_value() before they read its type or text.
    std::optional<ZRPromptEntity> prompt() const { return ZRPrompt::shareInstance().currentPromptInfo(); }
};

TEST_F(CustomerBookRows, SwipingASecondRowClosesTheFirstAndTheIndexBarIgnoresTouchesMeanwhile) {
    tapSegment(CustomerBook::LetterTab);
    TableIndexBar* bar = book->indexBarCustomer();
    swipeOpen(0);
    EXPECT_EQ(cell(0)->swipeState(), SwipeState::ShowingRightButtons);
    EXPECT_FALSE(bar->isTouchEnabled());
    // Title 1 is a valid target, so the missing letter below is due to the open row and not to a
    // tap that hit no title.
    const QPointF onBar(bar->bounds().width() / 2, titleMiddle(bar, 1));
    Finger::tap(bar, onBar);
    EXPECT_EQ(book->centerIndexLabel(), nullptr) << "no letter shows while a row shows its buttons";

    swipeOpen(1);
    EXPECT_EQ(cell(0)->swipeState(), SwipeState::None);
    EXPECT_EQ(cell(1)->swipeState(), SwipeState::ShowingRightButtons);
    ScreenShots::save(&window, QStringLiteral("customer-book-swiped-row"));
    // Closes the row without animation, so the index bar can be checked for touches at once.
    cell(1)->setMenuHidden(true, false);
    EXPECT_TRUE(bar->isTouchEnabled());
}

// One list and the edge its open row's buttons must end at: the index bar's left side when
// besideIndex is true, otherwise the table's right side. The name also goes into the screenshot's
// file name and the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct OpenRowEdge {
    int tab;
    const char* name;
    bool besideIndex;
};

// GoogleTest finds this by argument type and prints the name in failures instead of the struct's
// raw bytes.
void PrintTo(const OpenRowEdge& edge, std::ostream* out) {
    *out << edge.name;
}

class OpenRowButtons : public CustomerBookRows, public testing::WithParamInterface<OpenRowEdge> {};

// An open row's "删除" lies clear of the index bar, which keeps its place over the rows' right
// edge: the button shows whole and a finger anywhere on it reaches it.
TEST_P(OpenRowButtons, TheDeleteButtonEndsWhereTheIndexBarBegins) {
    const OpenRowEdge& edge = GetParam();
    tapSegment(edge.tab);
    swipeOpen(0);
    ASSERT_EQ(cell(0)->swipeState(), SwipeState::ShowingRightButtons);
    QWidget* title = Ui::findByText(cell(0)->menuView(), QStringLiteral("删除"));
    // The text may belong to a label inside the button, so the search climbs the parents until it
    // meets a Button. With none found it ends at null, which the assertion below catches.
    while (title && !qobject_cast<Button*>(title)) {
        title = title->parentWidget();
    }
    auto* remove = qobject_cast<Button*>(title);
    ASSERT_NE(remove, nullptr);
    // The button, the bar and the table are each converted to the same null target, so their
    // rectangles share one coordinate space and can be compared.
    const QRectF removeRect = remove->convertRect(remove->bounds(), nullptr);
    ScreenShots::save(&window, QStringLiteral("customer-book-swiped-row-") + edge.name);

    const QRectF tableRect = shownTable()->convertRect(shownTable()->bounds(), nullptr);
    if (edge.besideIndex) {
        TableIndexBar* bar = book->curIndexBar();
        ASSERT_NE(bar, nullptr);
        const QRectF barRect = bar->convertRect(bar->bounds(), nullptr);
        EXPECT_FALSE(removeRect.intersects(barRect));
        // Together with the check above this allows neither overlap nor gap: rectangles that only
        // share an edge do not count as intersecting, and the two edges must be equal.
        EXPECT_EQ(removeRect.right(), barRect.left());
    } else {
        EXPECT_EQ(removeRect.right(), tableRect.right());
    }
    // Probes the middle and two points inside either end, since a point right on the border could
    // belong to a neighbour. The touched widget may be a child of the button, which still counts;
    // a null target fails the check.
    for (const double x : {removeRect.left() + 2, removeRect.center().x(), removeRect.right() - 2}) {
        QWidget* touched = Finger::targetAt(&window, QPointF(x, removeRect.center().y()));
        EXPECT_TRUE(touched == remove || remove->isAncestorOf(touched))
            << "at x " << x << " a finger touches "
            << (touched ? touched->metaObject()->className() : "nothing");
    }
}

INSTANTIATE_TEST_SUITE_P(EachList, OpenRowButtons,
                         testing::Values(OpenRowEdge{CustomerBook::RecentTab, "recent", false},
                                         OpenRowEdge{CustomerBook::LevelTab, "level", true},
                                         OpenRowEdge{CustomerBook::LetterTab, "letter", true}),
                         [](const testing::TestParamInfo<OpenRowEdge>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(CustomerBookRows, TouchingALetterScrollsToItsSectionAndShowsItInTheMiddleUntilTheFingerLifts) {
    tapSegment(CustomerBook::LetterTab);
    TableIndexBar* bar = book->indexBarCustomer();
    // The last title is taken, so the list has to scroll to reach its section; the assertion makes
    // sure it is not also the first one.
    const int index = int(bar->titles().size()) - 1;
    ASSERT_GT(index, 0);
    const QPointF onBar(bar->bounds().width() / 2, titleMiddle(bar, index));
    Finger::press(bar, onBar);
    window.layoutIfNeeded();
    ASSERT_NE(book->centerIndexLabel(), nullptr);
    Label* label = book->centerIndexLabel();
    EXPECT_EQ(label->text(), bar->titles().at(index));
    // A 60 by 60 square centred on (160, 244); a corner radius of 30, half its side, makes it a
    // circle.
    EXPECT_EQ(label->frame(), QRectF(130, 214, 60, 60));
    EXPECT_EQ(label->cornerRadius(), 30);
    EXPECT_EQ(bar->selectedIndex(), index);
    const QList<IndexPath> visible = book->customerTable()->indexPathsForVisibleRows();
    ASSERT_FALSE(visible.isEmpty());
    // Title number and section number are the same, so the first visible row must be row 0 of the
    // section at that index.
    EXPECT_EQ(visible.first(), IndexPath::forRow(0, index));
    ScreenShots::save(&window, QStringLiteral("customer-book-index-letter"));

    // With instant animations the fade would be over before it could be seen, so they are slowed
    // for the release only.
    Animator::setInstant(false);
    Finger::release(bar, onBar);
    EXPECT_TRUE(Animator::isAnimating(label, "alpha")) << "it fades rather than vanishes";
    // The guarded pointer turns null if the label is destroyed, so the wait accepts either
    // outcome, deletion or removal from its superview, without touching freed memory.
    const QPointer<Label> fading = label;
    EXPECT_TRUE(waitFor([&] { return fading.isNull() || !fading->superview(); }));
    // The setting is global and has to be put back for later tests. The checks above are EXPECTs,
    // which do not return on failure, so this line is still reached.
    Animator::setInstant(true);
}

TEST_F(CustomerBookRows, TheLevelAndLetterCardsEndShortOfTheIndexBarAndTheRecentCardsKeepTheirWidth) {
    for (const int tab : {int(CustomerBook::LevelTab), int(CustomerBook::LetterTab)}) {
        tapSegment(tab);
        TableIndexBar* bar = book->curIndexBar();
        ASSERT_NE(bar, nullptr);
        const QRectF barRect = bar->convertRect(bar->bounds(), nullptr);
        const QList<IndexPath> visible = shownTable()->indexPathsForVisibleRows();
        ASSERT_FALSE(visible.isEmpty());
        for (const IndexPath& path : visible) {
            // These lists have sections, so the cell needs both parts of the path. The time
            // label's right edge is what is compared with the bar, and it must have text for that
            // to mean anything.
            Label* time = cell(path.row, path.section)->customerView()->time();
            ASSERT_FALSE(time->text().isEmpty());
            const QRectF timeRect = time->convertRect(time->bounds(), nullptr);
            EXPECT_LE(timeRect.right(), barRect.left()) << "tab " << tab << " row " << path.row;
        }
    }
    tapSegment(CustomerBook::RecentTab);
    const double tableWidth = shownTable()->frame().width();
    const QList<IndexPath> recent = shownTable()->indexPathsForVisibleRows();
    ASSERT_FALSE(recent.isEmpty());
    for (const IndexPath& path : recent) {
        // No index bar takes room here, so the card fills the table's width less 20 points in all;
        // a table 320 wide would give a card of 300.
        EXPECT_EQ(cell(path.row)->customerView()->backView()->frame().width(), tableWidth - 20) << path.row;
    }
}

TEST_F(CustomerBookRows, AForwardOrDeleteOfAPendingCustomerIsRefusedWithAnAlert) {
    makePending(cidAt(0));
    swipeOpen(0);
    tapButton(QStringLiteral("转发"));
    EXPECT_TRUE(Ui::shows(&window, QStringLiteral("尚有未处理的线索")));
    EXPECT_EQ(cell(0)->swipeState(), SwipeState::None) << "the forward row closes";
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("确定")));
    // Runs past the delay after which a forward would open the colleague list, so the check shows
    // that it was refused and not merely postponed.
    Clock::advance(CustomerBook::kActionDelaySeconds);
    EXPECT_EQ(main->viewControllers().size(), 1) << "no colleague list";
    EXPECT_EQ(recorded(QStringLiteral("Click_MCPage_RCSubPage_FWD")), 1);

    swipeOpen(0);
    tapButton(QStringLiteral("删除"));
    EXPECT_TRUE(Ui::shows(&window, QStringLiteral("尚有未处理的线索")));
    // The refusal comes in place of the delete question, not after it.
    EXPECT_FALSE(Ui::shows(&window, QStringLiteral("确定从我的客户列表中删除此客户吗？")));
}

TEST_F(CustomerBookRows, AForwardOpensTheColleagueListForTheTappedCustomerHalfASecondLater) {
    tapSegment(CustomerBook::LevelTab);
    // The customer is noted before the tap; the rest of the test checks that this id, and not
    // whoever is in the row later, reaches the colleague list.
    const qint64 cid = book->uidata()->levelDictionary.value(book->uidata()->levelArray.first()).first()->cid;
    swipeOpen(0);
    tapButton(QStringLiteral("转发"));
    EXPECT_EQ(main->viewControllers().size(), 1);
    // Meanwhile another customer takes the level's first row.
    const QString level = book->uidata()->levelArray.first();
    // The level's last customer gets a name that sorts to the front and is posted as just
    // uploaded, which moves it to row 0. The assertion below proves that the row really changed
    // hands; it needs at least two customers in the level.
    CustomerBookEntity moved = *book->uidata()->levelDictionary.value(level).last();
    moved.nameFullPY = QStringLiteral("AAA");
    NotificationCenter::defaultCenter().post(kUploadRightNowSuccessNotification, QVariant::fromValue(moved));
    ASSERT_NE(book->uidata()->levelDictionary.value(level).first()->cid, cid);
    Clock::advance(CustomerBook::kActionDelaySeconds);
    auto* list = qobject_cast<SalesListController*>(main->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->source(), SalesListController::FromCustomerBook);
    EXPECT_EQ(list->customerSegmentIndex(), quint32(CustomerBook::LevelTab));
    EXPECT_EQ(list->cid(), cid);
    EXPECT_EQ(recorded(QStringLiteral("Click_MCPage_RankSubPage_FWD")), 1);
    // The gesture is checked only once the book has finished going away, since it stays off while
    // the book shows.
    ASSERT_TRUE(waitFor([&] { return !book->isAppearing(); }));
    EXPECT_TRUE(
        main->view()->gestureRecognizers().contains(static_cast<GestureRecognizer*>(main->panGesture())))
        << "back on while the book is away";
}

TEST_F(CustomerBookRows, ATapOnARowOpensTheCustomersPageFromTheBook) {
    // Read before the tap so the page's customer can be compared with the row as it was when
    // touched.
    const qint64 cid = cidAt(1);
    EXPECT_FALSE(
        main->view()->gestureRecognizers().contains(static_cast<GestureRecognizer*>(main->panGesture())))
        << "off while the book shows";
    EXPECT_EQ(book->baseNavi(), stack) << "the book's own stack is switched after the main one";
    Finger::tap(shownTable(), rowMiddle(1));
    auto* page = qobject_cast<CustomerDetail*>(main->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->source(), 3u);
    ASSERT_TRUE(page->customerBookEntity());
    EXPECT_EQ(page->customerBookEntity()->cid, cid);
    EXPECT_EQ(page->delegate(), static_cast<CustomerDetailProtocol*>(book));
}

TEST_F(CustomerBookRows, CancellingADeleteKeepsTheButtonsConfirmingShowsTheWaitThenTheServersAnswer) {
    const qint64 cid = cidAt(0);
    const qsizetype before = book->uidata()->recentDatas.size();
    swipeOpen(0);
    tapButton(QStringLiteral("删除"));
    EXPECT_TRUE(Ui::shows(&window, QStringLiteral("确定从我的客户列表中删除此客户吗？")));
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("取消")));
    // The row stays open after a cancel, so the next tap finds the same button without another
    // swipe.
    EXPECT_EQ(cell(0)->swipeState(), SwipeState::ShowingRightButtons);

    tapButton(QStringLiteral("删除"));
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("确定")));
    // This event is recorded on confirming, before the server has been asked; the empty request
    // list below shows that. The server's answer has its own event, waited for further down.
    EXPECT_EQ(recorded(QStringLiteral("Event_MCPage_RCSubPage_DELSucess")), 1);
    ASSERT_TRUE(prompt().has_value());
    EXPECT_EQ(prompt()->type, WaitingTextOnly);
    EXPECT_EQ(prompt()->subInfo.toString(), QStringLiteral("删除中.."));
    EXPECT_TRUE(server.receivedRequests(QStringLiteral("removeclient")).isEmpty());

    // The request goes out only after the delay, so the clock moves first and the reply is waited
    // for second.
    Clock::advance(CustomerBook::kActionDelaySeconds);
    ASSERT_TRUE(waitFor([&] { return recorded(QStringLiteral("Event_DELSuccess")) == 1; }));
    EXPECT_EQ(server.lastRequest(QStringLiteral("removeclient"))->integerParam("cid"), cid);
    // The waiting prompt gives way to the result a second after the reply, so the prompt is read
    // only after this step.
    Clock::advance(1.0);
    ASSERT_TRUE(prompt().has_value());
    EXPECT_EQ(prompt()->type, OneLineOnlyEx);
    EXPECT_EQ(prompt()->subInfo.toString(), QStringLiteral("删除成功"));
    EXPECT_EQ(prompt()->showForTime, CustomerBook::kDeleteMessageSeconds);
    EXPECT_FALSE(listed(cid));
    EXPECT_EQ(book->recentTable()->numberOfRowsInSection(0), before - 1);
    // Lets the message's time run out, because the prompt is shared and would otherwise still be
    // up after this test.
    Clock::advance(CustomerBook::kDeleteMessageSeconds);
}

TEST_F(CustomerBookRows, ARefusedDeleteShowsTheMessageAndTheRowStays) {
    const qint64 cid = cidAt(0);
    // The server answers but says no, and its own text is what the prompt must show.
    server.setFault(QStringLiteral("removeclient"),
                    FakeFault::refusal(3, QStringLiteral("客户有未完成订单")));
    swipeOpen(0);
    tapButton(QStringLiteral("删除"));
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("确定")));
    Clock::advance(CustomerBook::kActionDelaySeconds);
    ASSERT_TRUE(waitFor([&] { return recorded(QStringLiteral("Event_DELFailed")) == 1; }));
    Clock::advance(1.0);
    ASSERT_TRUE(prompt().has_value());
    EXPECT_EQ(prompt()->type, OneLineOnlyEx);
    EXPECT_EQ(prompt()->subInfo.toString(), QStringLiteral("客户有未完成订单"));
    EXPECT_TRUE(listed(cid));
    // The customer is not only still in the book but also in the same row as before.
    EXPECT_EQ(cidAt(0), cid);
    Clock::advance(CustomerBook::kDeleteMessageSeconds);
}

TEST_F(CustomerBookRows, AContactUploadedNowMovesTheCustomerToTheTopOfTheRecentList) {
    CustomerBookEntity moved = *book->uidata()->recentDatas.at(3);
    const qsizetype rows = book->recentTable()->numberOfRowsInSection(0);
    // Sixty more than the newest contact time, so the fourth row must sort to the top. The row
    // count stays equal, which shows that the old entry was replaced and not joined by a second
    // one.
    moved.contacttime = book->uidata()->recentDatas.first()->contacttime + 60;
    NotificationCenter::defaultCenter().post(kUploadRightNowSuccessNotification, QVariant::fromValue(moved));
    EXPECT_EQ(cidAt(0), moved.cid);
    EXPECT_EQ(book->recentTable()->numberOfRowsInSection(0), rows);
    window.layoutIfNeeded();
    EXPECT_EQ(cell(0)->customerView()->data().cid, moved.cid);
}

TEST_F(CustomerBookRows, AForwardedCustomerLeavesTheBookAndAnUnknownOneChangesNothing) {
    const qint64 cid = cidAt(2);
    const qsizetype rows = book->recentTable()->numberOfRowsInSection(0);
    NotificationCenter::defaultCenter().post(kCustomerForwardSuccessNotification, QVariant::fromValue(cid));
    EXPECT_FALSE(listed(cid));
    EXPECT_EQ(book->recentTable()->numberOfRowsInSection(0), rows - 1);
    // The id is spelled as qint64 so the variant holds the same type as a real notification; a
    // plain 42 would be stored as an int.
    NotificationCenter::defaultCenter().post(kCustomerForwardSuccessNotification,
                                             QVariant::fromValue(qint64(42)));
    EXPECT_EQ(book->recentTable()->numberOfRowsInSection(0), rows - 1);
}

TEST_F(CustomerBookRows, AReminderOfACustomerInTheBookRefreshesTheMarksAndOfAnotherReloadsNothing) {
    const qint64 cid = cidAt(0);
    QList<CustomerBookChange> changes;
    QObject::connect(book->model(), &CustomerBookListModel::changed,
                     [&changes](const CustomerBookChange& change) { changes.append(change); });
    NotificationCenter::defaultCenter().post(kCalendarAddNotification, QVariant::fromValue(qint64(42)));
    // Gives a queued change the chance to arrive, so the empty list means that none was sent and
    // not that none was delivered yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(changes.isEmpty());

    // The reminder is stored before the notification is posted, because the refreshed marks have
    // to find it there.
    ASSERT_GT(DBHelper::sharedInstance()->calendarQueueDB()->addEvent(
                  reminderSample(cid, "2099-06-20 10:00", "提前1小时")),
              0);
    NotificationCenter::defaultCenter().post(kCalendarAddNotification, QVariant::fromValue(cid));
    // Waits for the third change and not the first, so the marks are read only after the whole
    // refresh.
    ASSERT_TRUE(waitFor([&] { return changes.size() == 3; }));
    window.layoutIfNeeded();
    EXPECT_EQ(book->uidata()->recentDatas.first()->hadEventLabel, 1);
    EXPECT_FALSE(cell(0)->customerView()->eventLabel()->isHidden());
}

TEST_F(CustomerBookRows, TheDetailPagesDeleteRunsTheServerDelete) {
    // A copy, because the delete takes the entry out of the list while its id is still needed for
    // the checks.
    const CustomerBookEntity entry = *book->uidata()->recentDatas.at(1);
    NotificationCenter::defaultCenter().post(kDeleteCustomerNotification, QVariant::fromValue(entry));
    // No clock step comes before this wait: unlike a delete from a row, the notification sends the
    // request without the action delay.
    ASSERT_TRUE(waitFor([&] { return recorded(QStringLiteral("Event_DELSuccess")) == 1; }));
    EXPECT_EQ(server.lastRequest(QStringLiteral("removeclient"))->integerParam("cid"), entry.cid);
    EXPECT_FALSE(listed(entry.cid));
    Clock::advance(1.0 + CustomerBook::kDeleteMessageSeconds);
}

TEST_F(CustomerBookRows, APullAppliesChangedAndDeletedCustomersAndEndsTheSpinnersASecondLater) {
    const qint64 changed = cidAt(5);
    const qint64 gone = cidAt(6);
    server.withData([&](FakeData& data) {
        // One minute ahead in milliseconds, which makes both edits newer than anything downloaded
        // so far. The later contact time is also what brings the changed customer from row 5 to
        // row 0.
        const qint64 later = QDateTime::currentMSecsSinceEpoch() + 60000;
        FakeCustomer* customer = data.customerById(changed);
        customer->name = QStringLiteral("新名字");
        customer->lastContactTime = later;
        customer->updateTime = later;
        data.removeCustomer(gone, later);
    });
    Finger::drag(shownTable(), QPointF(160, 60), QPointF(160, 260));
    EXPECT_TRUE(shownTable()->isRefreshing());
    ASSERT_TRUE(waitFor([&] { return !listed(gone) && cidAt(0) == changed; }));
    EXPECT_EQ(book->uidata()->recentDatas.first()->name, QStringLiteral("新名字"));
    // The pull was made on the recent list, yet the level list spins as well; all three are
    // expected to stop together below.
    EXPECT_TRUE(book->levelTable()->isRefreshing());
    Clock::advance(CustomerBook::kPullEndSeconds);
    for (int tab = 0; tab < 3; ++tab) {
        EXPECT_FALSE(book->table(tab)->isRefreshing()) << tab;
    }
    EXPECT_FALSE(book->isLocked());
}

TEST_F(CustomerBookRows, APullWithoutChangesEndsTheSpinnersASecondLaterAndLeavesTheListsAlone) {
    // Entries are pointers, so the comparison at the end asks for the same objects in the same
    // order, not just for equal data.
    const QList<CustomerBookUIData::Entry> before = book->uidata()->recentDatas;
    QList<CustomerBookChange> changes;
    QObject::connect(book->model(), &CustomerBookListModel::changed,
                     [&changes](const CustomerBookChange& change) { changes.append(change); });
    NotificationCenter::defaultCenter().post(kCustomerInfoModifySuccessNotification);
    EXPECT_TRUE(shownTable()->isRefreshing());
    ASSERT_TRUE(waitFor([&] { return !CustomerDownloadManager::shareInstance()->isDownloading(); }));
    QCoreApplication::processEvents();
    // The download is over and its events are delivered, yet the spinner stays until the clock has
    // moved by the full delay.
    EXPECT_TRUE(shownTable()->isRefreshing());
    Clock::advance(CustomerBook::kPullEndSeconds);
    EXPECT_FALSE(shownTable()->isRefreshing());
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(book->uidata()->recentDatas, before);
}

} // namespace

namespace {

TEST_F(CustomerBookRows, APullWhileADownloadRunsStartsNoneAndEndsItsSpinnersASecondLater) {
    // Held for any page, so the download cannot end until it is released, however far the clock is
    // moved.
    server.setFault(kPages, FakeFault::hold());
    NotificationCenter::defaultCenter().post(kCustomerInfoModifySuccessNotification);
    ASSERT_TRUE(waitFor([&] { return server.heldCount(kPages) == 1; }));
    Clock::advance(CustomerBook::kPullEndSeconds);
    EXPECT_TRUE(shownTable()->isRefreshing()) << "the first pull waits for its download";

    // This second pull finds a download running. It starts none and ends the spinner after its own
    // delay, while the first request is still held.
    NotificationCenter::defaultCenter().post(kCustomerInfoModifySuccessNotification);
    Clock::advance(CustomerBook::kPullEndSeconds);
    EXPECT_FALSE(shownTable()->isRefreshing());
    EXPECT_EQ(server.heldCount(kPages), 1) << "no second download";
    server.clearFaults();
    server.releaseHeld(kPages);
    ASSERT_TRUE(waitFor([&] { return !CustomerDownloadManager::shareInstance()->isDownloading(); }));
    // The released download has its own delayed ending; running it out shows that it leaves the
    // book unlocked.
    Clock::advance(CustomerBook::kPullEndSeconds);
    EXPECT_FALSE(book->isLocked());
}

TEST_F(CustomerBookRows, OnlyTheSalespersonsOwnPullLocksTheBookAndForTenSecondsAtMost) {
    server.setFault(kPages, FakeFault::hold());
    NotificationCenter::defaultCenter().post(kCustomerInfoModifySuccessNotification);
    ASSERT_TRUE(waitFor([&] { return server.heldCount(kPages) == 1; }));
    EXPECT_FALSE(book->isLocked()) << "a pull another screen asked for";
    // The fault is left set on purpose of the next step: only the waiting request is let through,
    // and the drag's request is held again.
    server.releaseHeld(kPages);
    ASSERT_TRUE(waitFor([&] { return !CustomerDownloadManager::shareInstance()->isDownloading(); }));
    Clock::advance(CustomerBook::kPullEndSeconds);

    Finger::drag(shownTable(), QPointF(160, 60), QPointF(160, 260));
    ASSERT_TRUE(waitFor([&] { return server.heldCount(kPages) == 1; }));
    EXPECT_TRUE(book->isLocked()) << "the salesperson's own pull";
    // Stops a hundredth of a second short of the limit and then steps onto it, so the lock is
    // shown to last the full time and no longer.
    Clock::advance(LoadTouchLock::kLongestSeconds - 0.01);
    EXPECT_TRUE(book->isLocked());
    Clock::advance(0.01);
    EXPECT_FALSE(book->isLocked());
    EXPECT_FALSE(shownTable()->isRefreshing());
    // The lock has run out but the download has not, so it is let finish here; its late end must
    // not lock the book again.
    server.clearFaults();
    server.releaseHeld(kPages);
    ASSERT_TRUE(waitFor([&] { return !CustomerDownloadManager::shareInstance()->isDownloading(); }));
    Clock::advance(CustomerBook::kPullEndSeconds);
    EXPECT_FALSE(book->isLocked());
}

} // namespace
