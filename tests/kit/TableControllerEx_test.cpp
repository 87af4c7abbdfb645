/*
 * Drives a pull-to-refresh and load-more list with simulated finger touches and checks its header,
 * inset and offset at each stage. The fixture puts a counting subclass inside a navigation
 * controller and a window, lays it out, then keeps pointers to the table and header for the tests.
 * pull() leaves the finger down so that a test can look at the half-way state, and letGo() ends
 * the gesture and lets the list decide. Timed steps run on a driven Clock, and one test turns real
 * animations on. The last two tests use the base controller with no overrides.
 */
#include "kit/base/BaseNavigationController.h"
#include "kit/base/TableControllerEx.h"
#include "kit/widgets/CircleView.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace {

// A list of numbered rows that counts the loads it is asked for and ends them only when told.
class NumberList : public TableControllerEx {
public:
    // Thirty rows of 44 points make 1320 points of content against a table 504 points high, so
    // there is a real end to scroll to.
    int rows = 30;
    int refreshes = 0;
    int loads = 0;

    // Does not call the base, whose version ends the refresh by itself after a while.
    void pullRefreshTriggered(PullTableView*) override { ++refreshes; }
    void loadMore() override { ++loads; }
    int numberOfRowsInSection(TableView*, int) override { return rows; }
    double heightForRowAtIndexPath(TableView*, const IndexPath&) override { return 44; }
    TableViewCell* cellForRowAtIndexPath(TableView* table, const IndexPath& path) override {
        TableViewCell* cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("number"));
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("number"));
        }
        // Set on every call, because a dequeued cell still shows the number of its earlier row.
        cell->textLabel()->setText(QString::number(path.row));
        return cell;
    }

protected:
    // No refresh flash on appearance, so each test starts at rest.
    void viewWillAppear(bool) override {}
};

class RefreshingList : public testing::Test {
protected:
    // The table and header are fetched once the window is visible and laid out, so the tests start
    // from final frames. The fixture never deletes the controllers or views it points to.
    void SetUp() override {
        list = new NumberList;
        window.setRootViewController(new BaseNavigationController(list));
        window.makeKeyAndVisible();
        window.layoutIfNeeded();
        table = list->tableView();
        header = table->refreshHeaderView();
    }

    // Down on the list, past the start distance, then `distance` further down (a pull) or up.
    void pull(double distance) {
        // The first ten points only turn the touch into a drag and do not count towards the pull:
        // pull(65) ends at y = 325 with the list 65 points down, and pull(-50) ends at y = 190.
        Finger::press(&window, QPointF(160, 250));
        Finger::moveTo(&window, QPointF(160, distance >= 0 ? 260 : 240));
        Finger::moveTo(&window, QPointF(160, (distance >= 0 ? 260 : 240) + distance));
    }
    // The release point is the same whatever the pull was, so the outcome rests on where the last
    // move left the list.
    void letGo() { Finger::release(&window, QPointF(160, 250)); }

    QString status() const { return header->statusLabel()->text(); }

    Window window;
    NumberList* list = nullptr;
    PullTableView* table = nullptr;
    RefreshTableHeaderView* header = nullptr;
};

struct Release {
    double distance;
    bool refreshes;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Release; without it a failure would print the raw bytes.
void PrintTo(const Release& release, std::ostream* out) {
    *out << release.distance << " points";
}

class PullRelease : public RefreshingList, public testing::WithParamInterface<Release> {};

} // namespace

TEST_F(RefreshingList, TheTableFillsTheScreenBetweenTheBars) {
    EXPECT_EQ(table->frame(), QRectF(0, 0, 320, 568 - 44 - 20));
    EXPECT_EQ(table->superview(), list->view());
    EXPECT_FALSE(table->isLoadMoreEnabled());
}

TEST_P(PullRelease, RefreshesOnlyWhenLetGoAtSixtyFivePoints) {
    pull(GetParam().distance);
    letGo();

    EXPECT_EQ(list->refreshes, GetParam().refreshes ? 1 : 0);
    EXPECT_EQ(table->isRefreshing(), GetParam().refreshes);
    if (GetParam().refreshes) {
        EXPECT_EQ(status(), QStringLiteral("加载中..."));
        // The inset makes -60 the list's resting offset, so the header stays in sight with no
        // finger holding it.
        EXPECT_EQ(table->contentInset().top, 60);
        EXPECT_EQ(table->contentOffset().y(), -60) << "the list rests with the header showing";
        EXPECT_TRUE(header->circleView()->isRotating());
    } else {
        EXPECT_EQ(status(), QStringLiteral("下拉刷新..."));
        EXPECT_EQ(table->contentOffset().y(), 0);
    }
}

// 65 and 64 stand on the two sides of the limit; 120 and 30 check that nothing changes further
// away from it.
INSTANTIATE_TEST_SUITE_P(Distances, PullRelease,
                         testing::Values(Release{65, true}, Release{64, false}, Release{120, true},
                                         Release{30, false}));

// The ring fills over the fifty points from -15 to -65: at -40 it is (40 - 15) / 50 = 0.5, and at
// -65 it is full. The changed wording is checked one point further, at 66.
TEST_F(RefreshingList, TheHeaderFollowsThePull) {
    pull(40);
    EXPECT_FLOAT_EQ(header->circleView()->progress(), 0.5f) << "half the sweep at -40";
    EXPECT_EQ(status(), QStringLiteral("下拉刷新..."));

    Finger::moveTo(&window, QPointF(160, 260 + 10));
    EXPECT_FLOAT_EQ(header->circleView()->progress(), 0.5f) << "above -15 the ring keeps its progress";

    Finger::moveTo(&window, QPointF(160, 260 + 65));
    EXPECT_FLOAT_EQ(header->circleView()->progress(), 1.0f);
    Finger::moveTo(&window, QPointF(160, 260 + 66));
    EXPECT_EQ(status(), QStringLiteral("放开刷新..."));
    EXPECT_EQ(header->state(), RefreshTableHeaderView::State::Pulling);

    // Back to 30 before letting go: what counts is the offset at the release, not the furthest
    // point reached.
    Finger::moveTo(&window, QPointF(160, 260 + 30));
    EXPECT_EQ(status(), QStringLiteral("下拉刷新..."));
    letGo();
    EXPECT_EQ(list->refreshes, 0);
}

TEST_F(RefreshingList, AnEndedRefreshGoesBackToRestAndDatesTheHeader) {
    // Set before the refresh ends, so that the timer that stops the ring waits for
    // Clock::advance() and the ring can first be seen still turning.
    Clock::setTimersDriven(true);
    pull(80);
    letGo();
    list->stopPullRefresh();

    EXPECT_FALSE(table->isRefreshing());
    EXPECT_EQ(status(), QStringLiteral("下拉刷新..."));
    EXPECT_FLOAT_EQ(header->circleView()->progress(), 1.0f) << "leaving loading leaves the ring full";
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(table->contentOffset().y(), 0);
    EXPECT_EQ(header->lastUpdatedLabel()->text(), QStringLiteral("更新 0 分钟之前"));
    EXPECT_TRUE(header->circleView()->isRotating());
    Clock::advance(1.0);
    EXPECT_FALSE(header->circleView()->isRotating()) << "the ring stops shortly after";
}

TEST_F(RefreshingList, ARefreshEndedWhileTheLetGoStillGlidesClosesTheHeader) {
    // The destructor restores instant animations even when a failed ASSERT returns from the test
    // early, so later tests do not inherit real ones.
    struct RealAnimations {
        RealAnimations() { Animator::setInstant(false); }
        ~RealAnimations() { Animator::setInstant(true); }
    } real;
    pull(100);
    letGo();
    ASSERT_TRUE(table->isRefreshing());
    // The answer was there at once: the refresh ends before the list has settled.
    list->stopPullRefresh();
    // The glide was heading for -60, so the offset is read only after it has finished; read
    // earlier, it could be any point on the way.
    ASSERT_TRUE(waitFor([&] { return !Animator::isAnimating(table, "contentOffset"); }));
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(table->contentOffset().y(), 0) << "no header left open over the list";
}

TEST_F(RefreshingList, ARefreshNeverEndedKeepsLoading) {
    // Starting the refresh from code opens the header but does not call pullRefreshTriggered(),
    // which is why the count is still 0 below.
    table->setRefreshing(true);
    EXPECT_EQ(table->contentInset().top, 60);
    EXPECT_EQ(status(), QStringLiteral("加载中..."));

    pull(100);
    letGo();
    EXPECT_EQ(list->refreshes, 0) << "a pull while loading does nothing";
    EXPECT_EQ(status(), QStringLiteral("加载中..."));
    EXPECT_TRUE(table->isRefreshing());
    EXPECT_EQ(table->contentInset().top, 60);
}

struct Age {
    qint64 seconds;
    const char* text;
};

void PrintTo(const Age& age, std::ostream* out) {
    *out << age.seconds << " seconds";
}

class LastUpdate : public RefreshingList, public testing::WithParamInterface<Age> {};

TEST_P(LastUpdate, CountsMinutesHoursAndDays) {
    const QDateTime refreshed = QDateTime::fromSecsSinceEpoch(1700000000);
    table->setLastRefreshDate(refreshed);
    // The time is set before the pull because the age is brought up to date as the header is
    // pulled out. The pull stops at 20, short of 65, so letting go starts no refresh.
    Clock::setNow(refreshed.addSecs(GetParam().seconds));
    pull(20);
    EXPECT_EQ(header->lastUpdatedLabel()->text(), QString::fromUtf8(GetParam().text));
    letGo();
}

// Ages are rounded down and change unit at the full hour and day: 3599 / 60 gives 59 minutes, 3600
// is one hour, 86399 / 3600 gives 23 hours and 86400 is one day.
INSTANTIATE_TEST_SUITE_P(Ages, LastUpdate,
                         testing::Values(Age{0, "更新 0 分钟之前"}, Age{59, "更新 0 分钟之前"},
                                         Age{3599, "更新 59 分钟之前"}, Age{3600, "更新 1 小时之前"},
                                         Age{86399, "更新 23 小时之前"}, Age{86400, "更新 1 天之前"}));

TEST_F(RefreshingList, BeforeTheFirstRefreshTheStatusSitsLower) {
    header->layoutIfNeeded();
    EXPECT_TRUE(header->lastUpdatedLabel()->text().isEmpty());
    // The label's frame is relative to the header, so the header's own y is added before
    // comparing. Once there is a date to show, the status moves up ten points, from 38 to 48 above
    // the edge.
    const double edge = header->frame().bottom();
    EXPECT_EQ(header->frame().y() + header->statusLabel()->frame().y(), edge - 38);

    table->setLastRefreshDate(Clock::now());
    EXPECT_EQ(header->frame().y() + header->statusLabel()->frame().y(), edge - 48);
}

TEST_F(RefreshingList, LoadMoreRunsOnceWhenLetGoBeyondTheEnd) {
    // 1320 - 504 = 816, the offset at which the last row meets the table's bottom edge; pull(-50)
    // from there goes fifty points past it.
    const double end = 30 * 44 - table->frame().height();

    table->setContentOffset(QPointF(0, end));
    pull(-50);
    letGo();
    EXPECT_EQ(list->loads, 0) << "load-more is off after loading the screen";

    table->setLoadMoreEnabled(true);
    table->setContentOffset(QPointF(0, end));
    pull(-50);
    letGo();
    EXPECT_EQ(list->loads, 1);
    EXPECT_TRUE(table->loadMoreSpinner()->isAnimating());

    // loadMore() here only counts, so the first load is still running when this second pull is let
    // go.
    table->setContentOffset(QPointF(0, end));
    pull(-50);
    letGo();
    EXPECT_EQ(list->loads, 1) << "not again while loading";

    list->stopLoadMoreRefresh();
    EXPECT_FALSE(table->loadMoreSpinner()->isAnimating());
    table->setContentOffset(QPointF(0, end - 100));
    pull(-50);
    Finger::moveTo(&window, QPointF(160, 240 - 50 + 80));
    letGo();
    EXPECT_EQ(list->loads, 1) << "scrolling back above the end before letting go cancels";
}

// The base class starts a refresh when it appears and ends it by a timer, so the timers are driven
// before the window shows it; otherwise the refresh could be over before the first check.
TEST(TableControllerExBase, FlashesTheRefreshOnAppearanceAndEndsItsOwnLoads) {
    Clock::setTimersDriven(true);
    Window window;
    auto* list = new TableControllerEx;
    window.setRootViewController(new BaseNavigationController(list));
    window.makeKeyAndVisible();
    PullTableView* table = list->tableView();

    EXPECT_TRUE(table->isRefreshing());
    Clock::advance(1.0);
    EXPECT_TRUE(waitFor([&] { return !table->isRefreshing(); }));
    EXPECT_TRUE(table->lastRefreshDate().has_value());

    table->setRefreshing(true);
    list->pullRefreshTriggered(table);
    Clock::advance(1.0);
    EXPECT_TRUE(waitFor([&] { return !table->isRefreshing(); }));
}

TEST(TableControllerExWidth, TheListIsAsWideAsTheWindow) {
    Window window(QRectF(0, 0, 375, 667));
    auto* list = new TableControllerEx;
    window.setRootViewController(new BaseNavigationController(list));
    window.makeKeyAndVisible();
    EXPECT_EQ(list->tableView()->frame(), QRectF(0, 0, 375, 667 - 44 - 20));
}
