/*
 * Opens the customer book from its tab button in an app launched with a session already in place,
 * waits for the download, and checks the list and the segments in the main bar. It then leaves the
 * tab and returns to see that the chosen segment was kept.
 */
#include "app/AppDelegate.h"
#include "customers/CustomerBook.h"
#include "customers/CustomerBookNavigationController.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "platform/ui/NavigationItem.h"
#include "support/EndToEndFixture.h"
#include "support/Finger.h"

#include <memory>

namespace {

class CustomerBookTab : public EndToEndFixture {
protected:
    void TearDown() override {
        // The app goes first, so none of its screens is alive when the two shared stores are
        // closed.
        app.reset();
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
    }

    std::unique_ptr<AppDelegate> app;
};

TEST_F(CustomerBookTab, ItsTabButtonOpensTheBookWhichDownloadsAndListsTheSalespersonsCustomers) {
    signInThroughServer();
    app = std::make_unique<AppDelegate>();
    app->didFinishLaunching();
    app->window()->layoutIfNeeded();

    Finger::tap(app->customerBtn());
    auto* stack = qobject_cast<CustomerBookNavigationController*>(app->n2());
    ASSERT_NE(stack, nullptr);
    CustomerBook* book = stack->customerbook();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(app->allTabBar()->navigationItem()->titleView(), stack->segmentedControl());
    // Rows alone are not enough: the book must also be unlocked before the checks and taps that
    // follow.
    ASSERT_TRUE(waitFor([&] { return !book->uidata()->datas.isEmpty() && !book->isLocked(); }));
    EXPECT_GT(book->recentTable()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(Ui::shows(window(), book->uidata()->recentDatas.first()->showName()));
    EXPECT_FALSE(saveScreen(QStringLiteral("e2e_customer_book")).isEmpty());

    // The main bar drops the segments when another tab shows; back on the book they show the
    // list it was left on.
    SegmentedControl* segments = stack->segmentedControl();
    // The point is half way along the control and 15 down, converted to window coordinates because
    // the tap is given to the window.
    Finger::tap(window(), segments->convertPoint(QPointF(segments->bounds().width() / 2, 15), nullptr));
    EXPECT_EQ(book->curSelectSegmentIndex(), CustomerBook::LevelTab);
    Finger::tap(app->penddingBtn());
    Finger::tap(app->customerBtn());
    // The control is asked for again instead of using the earlier pointer, since the bar drops it
    // while another tab shows.
    ASSERT_TRUE(waitFor([&] { return stack->segmentedControl() != nullptr; }));
    EXPECT_EQ(stack->segmentedControl()->selectedSegmentIndex(), CustomerBook::LevelTab);
    EXPECT_EQ(book->curSelectSegmentIndex(), CustomerBook::LevelTab);
    EXPECT_FALSE(book->levelTable()->isHidden());
}

} // namespace
