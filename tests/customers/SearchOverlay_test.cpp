/*
 * Drives the customer search through the running app with simulated taps and typing, then checks
 * views, frames, stores and screenshots. SearchOverlay::launch has to come first, since it signs
 * in, fills both stores and makes the screen whose SearchBar the helpers use. From there a test
 * enters search mode, types, waits for the answer, and reads the results or opens one in a
 * SearchDetailWindow laid over the same app window. Segment 0 searches the pending leads and
 * segment 1 the customer book. Searches and window changes finish later than the tap that starts
 * them, so tests wait before they check.
 */
#include "customers/CustomerBook.h"
#include "customers/CustomerCell.h"
#include "customers/PendingLeadsFixture.h"
#include "customers/PendingMessageCell.h"
#include "customers/SearchBar.h"
#include "customers/SearchDetailWindow.h"
#include "data/net/NetNotifications.h"
#include "data/net/UserInfo.h"
#include "data/store/CustomerBookDB.h"
#include "data/store/PendingMessageDB.h"
#include "detail/CustomerDetail.h"
#include "detail/CustomerDetailHeaderView.h"
#include "kit/base/BaseNavigationController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Both texts are looked for on the screen, so they have to match the wording the app shows.
const QString kNoMatch = QStringLiteral("未找到匹配的客户");
const QString kGone = QStringLiteral("用户已不存在");

CustomerBookEntity bookCustomer(qint64 cid, const QString& name, const QString& fullPinyin,
                                const QString& shortPinyin, const QString& alias = QString()) {
    CustomerBookEntity customer;
    customer.cid = cid;
    customer.name = name;
    customer.nameFullPY = fullPinyin;
    customer.nameShortPY = shortPinyin;
    customer.alias = alias;
    // The cid is padded with zeros to four digits, so 9002 gets the phone 13800009002, which the
    // typing test searches for. Changing this pattern breaks that case.
    customer.phone = QStringLiteral("1380000%1").arg(cid, 4, 10, QLatin1Char('0'));
    customer.sex = 1;
    customer.marklevel = QStringLiteral("A");
    customer.tracestate = QStringLiteral("邀约");
    customer.specname = QStringLiteral("星驰岚途 2015款 1.6L");
    customer.mobilelocation = QStringLiteral("北京");
    customer.lasttracerecord = QStringLiteral("周末来店看凌云");
    customer.contacttime = 1700000000 + cid;
    return customer;
}

// The whole app signed in on the pending-leads tab, with leads on the server and a few
// customers in the customer-book store; search mode is worked through the header's field.
class SearchOverlay : public PendingLeadsFixture {
protected:
    // The leads are given before the sign-in so that the first load can bring them, and the
    // customers are added once all 12 leads are stored. A failed ASSERT in this or any other
    // helper ends only the helper; the calling test runs on.
    void launch(bool bookDownloaded = true) {
        giveLeads(userIdOf(FakeData::kDemoPhone), 12);
        launchSignedIn();
        ASSERT_TRUE(waitFor([&] { return loadsEnded(1); }));
        ASSERT_TRUE(waitFor(
            [&] { return DBHelper::sharedInstance()->pendingMessageDB()->getAllCustomers().size() == 12; }));
        ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->customerBookDB()->addCustomerList({
            bookCustomer(9001, QStringLiteral("张星宇"), QStringLiteral("zhangxingyu"),
                         QStringLiteral("zxy")),
            bookCustomer(9002, QStringLiteral("钱北辰"), QStringLiteral("qianbeichen"), QStringLiteral("qbc"),
                         QStringLiteral("老钱100%满意")),
            bookCustomer(9003, QStringLiteral("张岳川"), QStringLiteral("zhangyuechuan"),
                         QStringLiteral("zyc")),
        }));
        // The customers are in the store either way. Only this time differs, and without it the
        // book's segment is expected to be disabled.
        if (bookDownloaded) {
            UserInfo::setLastUpdateTime(1700000000000);
        }
    }

    SearchBar* header() const { return screen()->searchBar(); }
    Window* window() const { return app->window(); }

    // Turns a point in the view's own coordinates into one Finger can tap in the window. A
    // negative x stands for "no point given" and picks the centre, so a point left of the view's
    // origin cannot be asked for.
    QPointF onScreen(View* view, QPointF inView = QPointF(-1, -1)) const {
        if (inView.x() < 0) {
            inView = view->bounds().center();
        }
        return view->convertPoint(inView, nullptr);
    }

    void tapField() {
        Finger::tap(window(), onScreen(header()->textField()));
        window()->layoutIfNeeded();
    }

    // Types into the field (entering search mode first when idle) and waits for the answer.
    void type(const QString& text) {
        Ui::typeInto(header()->textField(), text);
        waitForAnswer();
    }

    // A header with no results object counts as answered, so this does not hang when there is
    // nothing to wait for. The layout afterwards lets callers read frames and cells at once.
    void waitForAnswer() {
        ASSERT_TRUE(waitFor([&] { return !header()->results() || !header()->results()->isSearching(); }));
        window()->layoutIfNeeded();
    }

    // Assumes two segments of equal width and taps the middle of one: at a width of 200, index 0
    // is tapped at x 50 and index 1 at x 150. The text in the field stays, so the new segment
    // answers the same search.
    void tapSegment(int index) {
        SegmentedControl* segments = header()->segmentedControl();
        const QRectF bounds = segments->bounds();
        Finger::tap(window(),
                    onScreen(segments, QPointF(bounds.width() * (index + 0.5) / 2, bounds.height() / 2)));
        waitForAnswer();
    }

    TableView* list() const { return header()->results()->tableView(); }

    // Row rects are in content coordinates, so the scroll offset is taken off: a row centred at
    // 130 in a list scrolled by 50 is tapped at 80. The row must be in view, or the tap lands
    // outside the list.
    void tapRow(int row) {
        const QRectF rect = list()->rectForRowAtIndexPath(IndexPath::forRow(row, 0));
        Finger::tap(window(),
                    onScreen(list(), QPointF(160, rect.center().y() - list()->contentOffset().y())));
    }

    // Reads the result data and not the cells, so rows scrolled out of view are included. A
    // customer with an alias is listed under the alias, as 9002 shows.
    QStringList shownNames() const {
        QStringList names;
        for (const CustomerSearchResults::Result& result : header()->results()->datas()) {
            names.append(CustomerSearchResults::showNameOf(result));
        }
        return names;
    }

    void pressDetailBack() {
        SearchDetailWindow* opened = SearchDetailWindow::current();
        ASSERT_NE(opened, nullptr);
        // A finger only meets the page as drawn: its bars are laid out before the first paint.
        opened->layoutIfNeeded();
        ViewController* page = opened->detailNavi()->topViewController();
        View* back = page->navigationItem()->leftBarButtonItem()->customView();
        // The tap goes to the app's window because the detail window is a view inside it.
        Finger::tap(window(), onScreen(back));
    }
};

TEST_F(SearchOverlay, EnteringSearchModeLiftsTheBarAndDimsTheScreenAndTheDimmedAreaLeavesIt) {
    launch(false);
    NavigationBar* bar = header()->navBar();
    ASSERT_NE(bar, nullptr);
    const QRectF barFrame(0, 20, 320, 44);
    ASSERT_EQ(bar->frame(), barFrame);

    tapField();
    ASSERT_TRUE(header()->isShow());
    // Lifted by its own height, the bar spans y -44 to 0, just above the screen.
    EXPECT_EQ(bar->frame(), QRectF(0, -barFrame.height(), barFrame.width(), barFrame.height()));
    EXPECT_EQ(header()->searchBarView()->superview(), bar->superview());
    EXPECT_EQ(header()->searchBarView()->frame(), QRectF(0, 0, 320, 65));
    // The field shrinks to 85% of its 305 points, which is 259.25, and so ends at x 265.25. The
    // cancel button starts 5 further on, at 270.25, and ends at 310.25, inside the 320 wide
    // screen.
    const QRectF field(6, 20, 0.85 * 305, 40);
    EXPECT_EQ(header()->searchBar()->frame(), field);
    EXPECT_EQ(header()->cancelBtn()->frame(), QRectF(field.right() + 5, 27, 40, 25));
    EXPECT_EQ(header()->segmentedControl()->selectedSegmentIndex(), 0);
    EXPECT_FALSE(header()->segmentedControl()->isEnabledForSegment(1)) << "the book was never downloaded";
    // From y 100 the area reaches 568, the bottom of the screen.
    EXPECT_EQ(header()->markView()->frame(), QRectF(0, 100, 320, 468));
    EXPECT_DOUBLE_EQ(header()->markView()->alpha(), SearchBar::kDimmedAlpha);
    EXPECT_FALSE(header()->hadAddToScreen()) << "an empty field shows only the dimmed area";

    // The book's segment is disabled here, so the tap must leave the selection on the leads.
    tapSegment(1);
    EXPECT_EQ(header()->curSelectedIndex(), 0);

    // This point is inside the dimmed area, and with nothing typed no list covers it, so the tap
    // reaches the area and ends search mode.
    Finger::tap(window(), QPointF(160, 400));
    EXPECT_FALSE(header()->isShow());
    EXPECT_EQ(header()->searchBarView()->superview(), screen()->searchBarView());
    EXPECT_EQ(header()->searchBarView()->frame(), QRectF(0, 0, 320, 40));
    EXPECT_EQ(bar->frame(), barFrame);
    EXPECT_EQ(header()->searchBar()->frame(), QRectF(9, 0, 305, 40));
}

TEST_F(SearchOverlay, TypingListsCardsOfEitherStoreAndSaysWhenNothingMatches) {
    launch();
    type(QStringLiteral("张"));
    ASSERT_TRUE(header()->hadAddToScreen());
    EXPECT_EQ(list()->superview(), header()->navBar()->superview());
    EXPECT_EQ(list()->frame(), header()->markView()->frame());
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(header()->results()->datas().isEmpty());
    for (const QString& name : shownNames()) {
        EXPECT_TRUE(name.startsWith(QStringLiteral("张"))) << name.toStdString();
    }
    // The cell's class tells which store a card came from: PendingMessageCell for a lead,
    // CustomerCell for a customer of the book.
    EXPECT_NE(dynamic_cast<PendingMessageCell*>(list()->cellForRowAtIndexPath(IndexPath::forRow(0, 0))),
              nullptr);
    ScreenShots::save(window(), QStringLiteral("search-results-leads"));

    tapSegment(1);
    EXPECT_EQ(shownNames(), QStringList({QStringLiteral("张星宇"), QStringLiteral("张岳川")}));
    EXPECT_NE(dynamic_cast<CustomerCell*>(list()->cellForRowAtIndexPath(IndexPath::forRow(0, 0))), nullptr);
    ScreenShots::save(window(), QStringLiteral("search-results-book"));

    // Pinyin and phone match as well.
    for (const auto& [typed, expected] : std::vector<std::pair<QString, QStringList>>{
             {QStringLiteral("zhangyue"), {QStringLiteral("张岳川")}},
             {QStringLiteral("13800009002"), {QStringLiteral("老钱100%满意")}},
             {QStringLiteral("%"), {QStringLiteral("老钱100%满意")}},
             {QStringLiteral("_"), {}},
         }) {
        Ui::clear(header()->textField());
        type(typed);
        // "zhangyue" begins 张岳川's full pinyin but not 张星宇's. In an SQL LIKE pattern "%" and "_"
        // are wildcards; typed here they must be taken literally, so "%" finds just the alias
        // containing it and "_" finds nobody.
        EXPECT_EQ(shownNames(), expected) << typed.toStdString();
        EXPECT_EQ(Ui::shows(window(), kNoMatch), expected.isEmpty()) << typed.toStdString();
    }
    ScreenShots::save(window(), QStringLiteral("search-no-match"));

    // An emptied field is not a search without matches: the list leaves the screen and the
    // no-match text must not appear.
    Ui::clear(header()->textField());
    waitForAnswer();
    EXPECT_FALSE(header()->hadAddToScreen());
    EXPECT_EQ(list()->superview(), nullptr);
    EXPECT_FALSE(Ui::shows(window(), kNoMatch));
}

TEST_F(SearchOverlay, LeavingKeepsTheTextAndTheNextModeShowsNothingUntilTheTextChanges) {
    launch();
    type(QStringLiteral("张"));
    // A QPointer turns null when its object is deleted. The later comparison with the next mode's
    // results therefore holds even if the new object is given the old one's address, which could
    // fool a plain pointer.
    const QPointer<CustomerSearchResults> firstResults = header()->results();
    const QPointer<SegmentedControl> firstSegments = header()->segmentedControl();
    tapField();
    EXPECT_EQ(header()->results(), firstResults) << "a tap on the field in search mode rebuilds nothing";
    EXPECT_EQ(header()->segmentedControl(), firstSegments);
    EXPECT_FALSE(header()->results()->datas().isEmpty());

    // While results show, their list covers the dimmed area.
    header()->pressSearchMarkView();
    ASSERT_FALSE(header()->isShow());
    EXPECT_EQ(header()->textField()->text(), QStringLiteral("张"));

    tapField();
    ASSERT_TRUE(header()->isShow());
    EXPECT_NE(header()->results(), firstResults);
    EXPECT_FALSE(header()->hadAddToScreen());
    EXPECT_TRUE(header()->results()->datas().isEmpty());
    // The same tap would hit the list if it were still up, so leaving here also shows that the old
    // results no longer cover the area.
    Finger::tap(window(), QPointF(160, 400));
    ASSERT_FALSE(header()->isShow()) << "the dimmed area shows again and a tap on it leaves";
    EXPECT_EQ(header()->textField()->text(), QStringLiteral("张"));

    tapField();
    Ui::typeInto(header()->textField(), QStringLiteral("芳"));
    waitForAnswer();
    EXPECT_TRUE(header()->hadAddToScreen());
    EXPECT_FALSE(header()->results()->datas().isEmpty());

    // The two ways out differ: the dimmed area keeps the text, while this button clears it.
    Finger::tap(window(), onScreen(header()->cancelBtn()));
    EXPECT_FALSE(header()->isShow());
    EXPECT_EQ(header()->textField()->text(), QString()) << "取消 empties the field";
}

// Every search mode makes its own list of results: once the mode ends, that list and its cards
// go with it, shown or not, so a day of searches does not pile up lists nobody sees.
TEST_F(SearchOverlay, EachSearchModesListGoesWhenTheModeEnds) {
    launch();
    type(QStringLiteral("张"));
    ASSERT_TRUE(header()->hadAddToScreen());
    const QPointer<TableView> shown = list();
    Finger::tap(window(), onScreen(header()->cancelBtn()));
    ASSERT_FALSE(header()->isShow());

    tapField();
    ASSERT_TRUE(header()->isShow());
    ASSERT_FALSE(header()->hadAddToScreen());
    // This list exists although it was never put on the screen, so taking views off the screen is
    // not enough to get rid of it.
    const QPointer<TableView> neverShown = list();
    Finger::tap(window(), QPointF(160, 400));
    ASSERT_FALSE(header()->isShow());

    // Objects given to deleteLater go when the event loop handles their DeferredDelete events.
    // Sending those events now lets the two checks below run without waiting for the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull()) << "the list that showed results";
    EXPECT_TRUE(neverShown.isNull()) << "the list of a mode left before anything was typed";
}

TEST_F(SearchOverlay, AResultThatLeftItsStoreSaysSoAndTheListStaysUsable) {
    launch();
    type(QStringLiteral("张"));
    tapSegment(1);
    ASSERT_EQ(shownNames().size(), 2);
    // Only the store loses 9001; the list on the screen still has its row, which is the first one.
    ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->customerBookDB()->completelyDeleteCustomer(9001));

    tapRow(0);
    ASSERT_TRUE(waitFor([&] { return Ui::shows(window(), kGone); }));
    EXPECT_EQ(SearchDetailWindow::current(), nullptr);
    EXPECT_TRUE(list()->isUserInteractionEnabled());

    // Once the prompt has gone, the other result opens.
    ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::OneLineOnlyEx);
    // Row 1 is 9003, which is still in the store. It can be tapped only if the failed opening left
    // the list enabled.
    tapRow(1);
    ASSERT_TRUE(waitFor([&] { return SearchDetailWindow::current() != nullptr; }));
}

TEST_F(SearchOverlay, AResultOpensInAWindowThatSlidesInAndItsBackSlidesItOutOverTheSameResults) {
    launch();
    type(QStringLiteral("张"));
    // Kept for two later checks: the page must show the first name, and the same names must be
    // listed after the way back.
    const QStringList before = shownNames();
    tapRow(0);
    ASSERT_TRUE(waitFor([&] { return SearchDetailWindow::current() != nullptr; }));
    SearchDetailWindow* opened = SearchDetailWindow::current();
    EXPECT_EQ(window()->viewWithTag(SearchDetailWindow::kTag), opened);
    EXPECT_EQ(opened->frame(), QRectF(0, 0, 320, 568));
    auto* page = qobject_cast<CustomerDetail*>(opened->detailNavi()->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->customerDetailEntity().cid,
              CustomerSearchResults::cidOf(header()->results()->datas().first()));
    EXPECT_EQ(page->source(), 1u);
    EXPECT_TRUE(page->isFromSearch());
    EXPECT_EQ(page->detailNavi(), opened->detailNavi());
    window()->layoutIfNeeded();
    EXPECT_TRUE(page->headerView()->name()->text().contains(before.first()));
    ScreenShots::save(window(), QStringLiteral("search-detail-window"));

    pressDetailBack();
    // The window may still be closing when the tap returns, so the checks wait until there is no
    // current one.
    ASSERT_TRUE(waitFor([&] { return SearchDetailWindow::current() == nullptr; }));
    EXPECT_TRUE(header()->isShow());
    waitForAnswer();
    EXPECT_EQ(shownNames(), before);
    EXPECT_TRUE(list()->isUserInteractionEnabled());
}

TEST_F(SearchOverlay, BackFromACustomerTheResultsShowTheBookAsItIsNow) {
    launch();
    type(QStringLiteral("张"));
    tapSegment(1);
    ASSERT_EQ(shownNames(), QStringList({"张星宇", "张岳川"}));
    tapRow(0);
    ASSERT_TRUE(waitFor([&] { return SearchDetailWindow::current() != nullptr; }));

    // While the page is open one customer leaves the book and another is renamed.
    const auto book = DBHelperCustomerBook::sharedInstance()->customerBookDB();
    // Both changes go straight to the store, so the list can learn of them only by searching
    // again. 9003 becomes 张岳峰, which still matches the typed 张, so one row with the new name is
    // expected rather than none.
    ASSERT_TRUE(book->completelyDeleteCustomer(9001));
    ASSERT_TRUE(book->updateCustomerList({bookCustomer(
        9003, QStringLiteral("张岳峰"), QStringLiteral("zhangyuefeng"), QStringLiteral("zyf"))}));

    pressDetailBack();
    ASSERT_TRUE(waitFor([&] { return SearchDetailWindow::current() == nullptr; }));
    waitForAnswer();
    EXPECT_EQ(shownNames(), QStringList({"张岳峰"}));
    EXPECT_EQ(header()->textField()->text(), "张") << "the search itself is kept";
}

// What the window shows of the segment strip's rows beside the segments, left and right.
QList<QImage> stripSides(Window* window, SearchBar* header) {
    window->layoutIfNeeded();
    // At scale 1 a pixel of the picture is a point of the window, so the converted rects can be
    // used to cut it without scaling.
    const QImage shown = window->snapshot(1);
    View* strip = header->segmentView();
    SegmentedControl* segments = header->segmentedControl();
    const QRect rows = strip->convertRect(strip->bounds(), nullptr).toAlignedRect();
    const QRect control = segments->convertRect(segments->bounds(), nullptr).toAlignedRect();
    // QRect corners are inclusive, hence the -1 and +1 that keep the segments out. With the
    // control on pixels 60 to 259 of a 320 wide window, the pieces span 0 to 59 and 260 to 319.
    return {
        shown.copy(QRect(QPoint(0, rows.top()), QPoint(control.left() - 1, rows.bottom()))),
        shown.copy(QRect(QPoint(control.right() + 1, rows.top()), QPoint(shown.width() - 1, rows.bottom())))};
}

TEST_F(SearchOverlay, APageOpenedAndClosedLeavesTheSegmentStripAsItWas) {
    launch();
    type(QStringLiteral("张"));
    // Must be taken before the row is tapped, because it is the picture that the strip is compared
    // with after the page has closed.
    const QList<QImage> before = stripSides(window(), header());
    tapRow(0);
    ASSERT_TRUE(waitFor([&] { return SearchDetailWindow::current() != nullptr; }));
    window()->layoutIfNeeded();
    pressDetailBack();
    ASSERT_TRUE(waitFor([&] { return SearchDetailWindow::current() == nullptr; }));
    waitForAnswer();
    ScreenShots::save(window(), QStringLiteral("search-after-a-page-closed"));

    const QList<QImage> after = stripSides(window(), header());
    ASSERT_EQ(after.size(), 2);
    // Comparing two QImages compares their contents, so a single pixel of another colour beside
    // the segments fails the test.
    EXPECT_EQ(after[0], before[0]) << "left of the segments";
    EXPECT_EQ(after[1], before[1]) << "right of the segments";
}

TEST_F(SearchOverlay, SignOutClosesTheWindowAndSearchModeAndForgetsTheText) {
    launch();
    type(QStringLiteral("张"));
    // The bar and the first name are read while results are up, since signing out ends search mode
    // and its results go with it.
    NavigationBar* bar = header()->navBar();
    const QString shown = shownNames().first();
    tapRow(0);
    ASSERT_TRUE(waitFor([&] { return SearchDetailWindow::current() != nullptr; }));

    NotificationCenter::defaultCenter().post(kLogoutNotification);
    ASSERT_TRUE(waitFor([&] { return SearchDetailWindow::current() == nullptr; }));
    // There is no further wait after the window has gone, so search mode must have ended and the
    // text been cleared by then.
    EXPECT_FALSE(header()->isShow());
    EXPECT_EQ(header()->textField()->text(), QString());
    EXPECT_EQ(header()->searchBarView()->superview(), screen()->searchBarView());
    EXPECT_EQ(bar->frame().top(), 20);
    EXPECT_FALSE(Ui::shows(window(), shown));
}

} // namespace

namespace {

TEST_F(SearchOverlay, TheCustomerBookCarriesTheHeaderToTheTabShownAndSearchesFromThere) {
    launch();
    app->pressB2();
    window()->layoutIfNeeded();
    // An empty list gives a null pointer here, which the ASSERT below catches before anything is
    // called on it.
    auto* book = qobject_cast<CustomerBook*>(app->n2()->viewControllers().value(0));
    ASSERT_NE(book, nullptr);
    // The book has a search bar of its own. The fixture's typing and waiting helpers work on
    // header(), the bar of screen(), so this test repeats their steps on bookHeader.
    SearchBar* bookHeader = book->searchBar();
    // The book's first download locks it and hides its lists until they are built.
    ASSERT_TRUE(waitFor(
        [&] { return !book->isLocked() && !book->model()->isBuilding() && !book->recentTable()->isHidden(); },
        20000));
    // RecentTab comes last on purpose: it is the tab left showing, and the final check expects the
    // bar back in its holder.
    for (int tab : {CustomerBook::LevelTab, CustomerBook::LetterTab, CustomerBook::RecentTab}) {
        book->pressTab(tab);
        EXPECT_EQ(bookHeader->searchBarView()->superview(), book->searchBarHolder(tab)) << tab;
    }
    window()->layoutIfNeeded();

    Finger::tap(window(), onScreen(bookHeader->textField()));
    ASSERT_TRUE(bookHeader->isShow());
    EXPECT_EQ(bookHeader->segmentedControl()->selectedSegmentIndex(), 0) << "search starts on the leads";
    EXPECT_TRUE(bookHeader->segmentedControl()->isEnabledForSegment(1));
    Ui::typeInto(bookHeader->textField(), QStringLiteral("张"));
    ASSERT_TRUE(waitFor([&] { return !bookHeader->results()->isSearching(); }));
    EXPECT_FALSE(bookHeader->results()->datas().isEmpty());

    // Entering search mode takes the bar out of its tab, so cancelling has to return it to the
    // holder of the tab the search began on.
    Finger::tap(window(), onScreen(bookHeader->cancelBtn()));
    EXPECT_FALSE(bookHeader->isShow());
    EXPECT_EQ(bookHeader->searchBarView()->superview(), book->searchBarHolder(CustomerBook::RecentTab));
}

} // namespace
