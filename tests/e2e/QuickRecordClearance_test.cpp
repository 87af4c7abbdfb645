/*
 * Measures, in window coordinates, whether the end of each tab's list can be scrolled clear of the
 * raised button. SetUp brings the app to its tabs; each test then taps a tab, waits for its
 * content, scrolls the list to its limit and compares rectangles. The lists must have loaded and
 * been laid out before they are measured, since both the scroll limit and the row positions depend
 * on their content.
 */
#include "account/TableFooterView.h"
#include "account/UserCenter.h"
#include "account/UserCenterCell.h"
#include "app/AppDelegate.h"
#include "customers/CustomerBook.h"
#include "customers/CustomerBookNavigationController.h"
#include "customers/PendingMessage.h"
#include "fakeserver/FakeData.h"
#include "kit/base/PullTableView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "support/AppSteps.h"
#include "support/EndToEndFixture.h"
#include "support/Finger.h"

#include <memory>

namespace {

// Converting to a null view gives window coordinates, so rectangles of views with different
// parents can be compared directly.
QRectF inWindow(View* view) {
    return QRectF(view->convertPoint(QPointF(0, 0), nullptr), view->bounds().size());
}

// The quick-record button stands raised over the right end of every tab's page. Each tab's
// list, scrolled as far as it goes, shows its end above that button: its last row, and on
// "我的" the sign-out button and the arrow of the row above it.
class QuickRecordClearanceWalk : public EndToEndFixture {
protected:
    // Enough customers and leads for every list to be longer than the page.
    QuickRecordClearanceWalk() : EndToEndFixture(FakeData::generated(60)) {}

    // The base fixture is set up first, since the app is launched on top of it. GoogleTest skips
    // the test body when a fatal failure happens here, so the tests can rely on a signed-in app.
    void SetUp() override {
        EndToEndFixture::SetUp();
        app = AppSteps::launch();
        ASSERT_NO_FATAL_FAILURE(AppSteps::signIn(*app));
        ASSERT_NO_FATAL_FAILURE(AppSteps::tapAwayTheGuide());
    }

    QRectF quickRecordButton() const { return inWindow(app->kuaisujiluBtn()); }

    // Scrolls `list` to its end and gives where its last row then stands in the window.
    QRectF lastRowAtTheEnd(TableView* list) const {
        // The first layout brings the content size up to date, on which the maximum offset
        // depends; the second places the rows for the new offset.
        window()->layoutIfNeeded();
        list->setContentOffset(list->maximumContentOffset());
        window()->layoutIfNeeded();
        const int section = list->numberOfSections() - 1;
        // Indexes count from 0, so 12 rows give row 11. The last section must have a row, or the
        // index would be -1; callers wait for content first.
        const IndexPath last = IndexPath::forRow(list->numberOfRowsInSection(section) - 1, section);
        // The row's rectangle is in content coordinates. With the list's top at 64 and an offset
        // of 2500, a row at 2900 stands at 2900 + 64 - 2500 = 464 in the window.
        return list->rectForRowAtIndexPath(last).translated(inWindow(list).topLeft() - list->contentOffset());
    }

    void expectClearOfTheButton(TableView* list, const char* name) const {
        // A list that fits its page has nothing to scroll, and its last row could clear the button
        // without proving anything.
        ASSERT_GT(list->contentSize().height(), list->bounds().height())
            << name << " is longer than its page";
        const QRectF row = lastRowAtTheEnd(list);
        EXPECT_LE(row.bottom(), quickRecordButton().top()) << name;
        EXPECT_LE(row.bottom(), inWindow(list).bottom()) << name << ": the row shows whole";
    }

    CustomerBook* book() const {
        auto* stack = qobject_cast<CustomerBookNavigationController*>(app->n2());
        return stack ? stack->customerbook() : nullptr;
    }

    std::unique_ptr<AppDelegate> app;
};

} // namespace

TEST_F(QuickRecordClearanceWalk, EveryTabsListScrollsItsLastRowClearOfTheRaisedButton) {
    Finger::tap(app->penddingBtn());
    auto* pending = qobject_cast<PendingMessage*>(app->pending());
    ASSERT_NE(pending, nullptr);
    // The section count is tested before the rows of section 0 are asked for, so a list with no
    // sections yet is simply tried again.
    ASSERT_TRUE(waitFor([pending] {
        return !pending->tableView()->isRefreshing() && pending->tableView()->numberOfSections() > 0 &&
               pending->tableView()->numberOfRowsInSection(0) > 0;
    }));
    window()->layoutIfNeeded();
    expectClearOfTheButton(pending->tableView(), "the pending leads");

    Finger::tap(app->customerBtn());
    ASSERT_NE(book(), nullptr);
    ASSERT_TRUE(waitFor([this] { return !book()->uidata()->recentDatas.isEmpty() && !book()->isLocked(); }));
    auto* bookStack = qobject_cast<CustomerBookNavigationController*>(app->n2());
    const char* names[] = {"the recent customers", "the customers by level", "the customers by name"};
    for (int tab = 0; tab < 3; ++tab) {
        SegmentedControl* segments = bookStack->segmentedControl();
        const QRectF bounds = segments->bounds();
        // Taps the middle of each third: on a control 300 wide, x is 50, 150 and 250.
        Finger::tap(window(), segments->convertPoint(
                                  QPointF(bounds.width() * (tab + 0.5) / 3, bounds.height() / 2), nullptr));
        window()->layoutIfNeeded();
        // Stops the test if the tap didn't switch segments, since the table measured next would
        // not be the one on screen.
        ASSERT_EQ(book()->curSelectSegmentIndex(), tab);
        expectClearOfTheButton(book()->table(tab), names[tab]);
    }
}

TEST_F(QuickRecordClearanceWalk, OnMyTabSignOutAndTheLastArrowScrollClearOfTheRaisedButton) {
    Finger::tap(app->myBtn());
    ASSERT_TRUE(waitUntilShows(QStringLiteral("退出登录")));
    auto* center = qobject_cast<UserCenter*>(app->n3()->viewControllers().value(0));
    ASSERT_NE(center, nullptr);
    TableView* list = center->tableView();
    // Called for its scrolling alone; the returned row is not needed, because the sign-out button
    // in the footer is measured instead.
    lastRowAtTheEnd(list);
    const QRectF button = quickRecordButton();

    const QRectF signOut = inWindow(center->footerView()->exitButton());
    // Tests for overlap, not height, so a button standing beside the raised one would pass as
    // well.
    EXPECT_FALSE(signOut.intersects(button)) << "退出登录";
    EXPECT_LE(signOut.bottom(), inWindow(list).bottom()) << "退出登录 shows whole";
    UserCenterCell* about = nullptr;
    // Only cells on screen are searched, so this has to follow the scroll; cells of other kinds
    // give null from the cast and are passed over.
    for (TableViewCell* cell : list->visibleCells()) {
        if (auto* entry = dynamic_cast<UserCenterCell*>(cell);
            entry && entry->titleLable()->text() == "关于我们") {
            about = entry;
        }
    }
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(inWindow(about->arrowImgView()).intersects(button)) << "the arrow of 关于我们";
}
