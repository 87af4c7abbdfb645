/*
 * Walks from sign-in to a lead's page and back to the list, taking the expected names and badge
 * number from the fake server's own data. The names are read before the app starts, and each touch
 * waits until the screen has settled.
 */
#include "app/AppDelegate.h"
#include "customers/PendingMessage.h"
#include "detail/CustomerDetail.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "support/AppSteps.h"
#include "support/EndToEndFixture.h"
#include "support/Finger.h"

#include <memory>

namespace {

class PendingLeadsWalk : public EndToEndFixture {
protected:
    // Runs before the fixture's destructor, so the app is gone while the fixture's server still
    // exists.
    void TearDown() override { app.reset(); }

    std::unique_ptr<AppDelegate> app;
};

TEST_F(PendingLeadsWalk, AfterSigningInTheFirstTabListsTheLeadsAndATapOpensOne) {
    const QStringList names = server.withData([](FakeData& data) {
        const qint64 demo = data.userByPhone(FakeData::kDemoPhone)->id;
        QStringList found;
        for (const FakeLead& lead : data.leads) {
            // Leads of other salespeople are left out, and an alias wins over the name: alias "A"
            // with name "B" is expected on screen as "A".
            if (lead.salesId == demo)
                found.append(lead.alias.isEmpty() ? lead.name : lead.alias);
        }
        return found;
    });
    // An empty list would make first() invalid below and leave the badge nothing to count.
    ASSERT_FALSE(names.isEmpty());

    app = AppSteps::launch();
    ASSERT_NO_FATAL_FAILURE(AppSteps::signIn(*app));
    ASSERT_NO_FATAL_FAILURE(AppSteps::tapAwayTheGuide());

    ASSERT_TRUE(waitUntilShows(names.first()));
    // Touches come back as the spinner stops, a moment after the list shows.
    auto* leads = qobject_cast<PendingMessage*>(app->pending());
    ASSERT_TRUE(waitFor([&] { return !leads->tableView()->isRefreshing(); }));
    EXPECT_TRUE(Ui::shows(window(), QString::number(names.size()))) << "the tab's badge counts the leads";
    EXPECT_FALSE(saveScreen(QStringLiteral("e2e_pending_leads")).isEmpty());

    ASSERT_TRUE(Ui::press(window(), names.first()));
    ASSERT_TRUE(waitUntilShows(QStringLiteral("客户跟进")));
    auto* page = qobject_cast<CustomerDetail*>(app->allNav()->topViewController());
    ASSERT_NE(page, nullptr);
    // The page takes touches again once its timeline has loaded.
    ASSERT_TRUE(waitFor([page] { return !page->isLoading(); }));
    // The first page a salesperson opens lays its guide over the window.
    ASSERT_NO_FATAL_FAILURE(AppSteps::tapAwayTheGuide());
    EXPECT_FALSE(saveScreen(QStringLiteral("e2e_pending_lead_page")).isEmpty());
    Finger::tap(page->navigationItem()->leftBarButtonItem()->customView());
    // The tab bar controller sits at the bottom of this navigation stack, so finding it on top
    // means the customer page was popped.
    EXPECT_TRUE(waitFor([this] { return app->allNav()->topViewController() == app->allTabBar(); }));
    EXPECT_TRUE(waitUntilShows(names.first()));
}

} // namespace
