/*
 * Checks the consent screen that stands between the customer's page and CustomerComment. The tests
 * reach it by tapping the page's comment button, scroll its text until OK comes on, and then
 * accept, leave or let the acceptance fail. What the screen shows is compared with the fake
 * server: accepting goes out as setappconf, and each opening is expected to ask with getappconf.
 * Requests are held or failed on purpose, so that the state between a tap and its answer can be
 * seen.
 */
#include "detail/CustomerComment.h"
#include "detail/CustomerDetailFixture.h"
#include "detail/ForcastLevelAgreementController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "support/Finger.h"
#include "support/ScreenShots.h"

#include <gtest/gtest.h>

namespace {

class Consent : public CustomerDetailFixture {
protected:
    // The consent screen opened from the evaluation row of the customer's page.
    ForcastLevelAgreementController* openConsent() {
        // The page is kept between calls, so a second call taps the same page again; it has to be
        // on top by then.
        if (!page) {
            page = open(CustomerDetail::fromCustomerBook(bookEntry(), nullptr));
        }
        Finger::tap(page->commentBtn());
        // EXPECT does not stop the test, so null can be returned and callers assert on the result.
        EXPECT_TRUE(waitFor([&] { return top<ForcastLevelAgreementController>() != nullptr; }));
        window.layoutIfNeeded();
        return top<ForcastLevelAgreementController>();
    }

    // The furthest offset the text scrolls to: content 1000 high in a view of 600 gives 400.
    static double end(ScrollView* text) {
        return text->contentSize().height() - text->frame().height();
    }

    // Drags the text upwards until OK comes on, as a reader scrolling to the end does.
    static void readToTheEnd(ForcastLevelAgreementController* consent) {
        ScrollView* text = consent->textview();
        const QPointF bottom(text->bounds().center().x(), text->bounds().height() - 10);
        // The limit of 20 drags ends the loop even if OK never comes on, so a test that needs OK
        // asserts it afterwards.
        for (int drag = 0; drag < 20 && !consent->sure()->isEnabled(); ++drag) {
            Finger::drag(text, bottom, QPointF(bottom.x(), 10));
        }
    }

    bool accepted() {
        bool yes = false;
        server.withData([&yes](FakeData& data) { yes = data.evaluationConsents.contains(kMe); });
        return yes;
    }

    CustomerDetail* page = nullptr;
};

TEST_F(Consent, OkComesOnOnlyOnceTheTextHasBeenScrolledNearItsEnd) {
    ForcastLevelAgreementController* consent = openConsent();
    ASSERT_NE(consent, nullptr);
    EXPECT_FALSE(consent->sure()->isEnabled());
    EXPECT_EQ(consent->sure()->titleColorForState(Control::Normal), KQFlatSettings::consentOkDisabledTitle());
    ScrollView* text = consent->textview();
    // With less text than this, the offsets below would not tell a scrolled text from an untouched
    // one.
    ASSERT_GT(end(text), ForcastLevelAgreementController::kEndSlack) << "the text is longer than its view";
    EXPECT_EQ(text->contentOffset(), QPointF(0, 0));
    ScreenShots::save(&window, QStringLiteral("detail-evaluation-consent"));

    // The limit itself counts as the end: were end 400 and the slack 20, 379 would leave OK off
    // and 380 would turn it on.
    text->setContentOffset(QPointF(0, end(text) - ForcastLevelAgreementController::kEndSlack - 1));
    EXPECT_FALSE(consent->sure()->isEnabled());
    text->setContentOffset(QPointF(0, end(text) - ForcastLevelAgreementController::kEndSlack));
    EXPECT_TRUE(consent->sure()->isEnabled());
    EXPECT_EQ(consent->sure()->titleColorForState(Control::Normal), KQFlatSettings::consentOkTitle());
    text->setContentOffset(QPointF(0, 0));
    EXPECT_TRUE(consent->sure()->isEnabled()) << "it stays on";
}

TEST_F(Consent, ReadingToTheEndAndAcceptingGoesStraightToTheEvaluation) {
    ForcastLevelAgreementController* consent = openConsent();
    ASSERT_NE(consent, nullptr);
    readToTheEnd(consent);
    ASSERT_TRUE(consent->sure()->isEnabled());
    // Holding the request keeps the waiting prompt up long enough to be checked.
    server.setFault("setappconf", FakeFault::hold().only(1));
    Finger::tap(consent->sure());
    ASSERT_TRUE(waitFor([&] { return server.heldCount("setappconf") == 1; }));
    ASSERT_TRUE(prompt());
    EXPECT_EQ(prompt()->subInfo.toString(), QStringLiteral("提交中..."));
    server.releaseHeld("setappconf");
    ASSERT_TRUE(waitFor([&] { return top<CustomerComment>() != nullptr; }));
    // Had the consent screen stayed beneath CustomerComment, there would be 4.
    EXPECT_EQ(stack->viewControllers().size(), 3) << "the consent screen is gone from the stack";
    EXPECT_TRUE(accepted());
    EXPECT_TRUE(!prompt() || prompt()->type != ZRPromptTypes::WaitingTextOnly);
}

TEST_F(Consent, CancelAndBackSendNothingAndTheNextTapAsksAgain) {
    for (const char* leave : {"cancel", "back"}) {
        SCOPED_TRACE(leave);
        ForcastLevelAgreementController* consent = openConsent();
        ASSERT_NE(consent, nullptr);
        // OK is on before leaving, so it is the way out taken, not a disabled OK, that keeps the
        // consent from being sent.
        readToTheEnd(consent);
        if (QByteArray(leave) == "cancel") {
            Finger::tap(consent->cancel());
        } else {
            consent->pressBack();
        }
        // The next round taps a button on this page, so the way back must have finished.
        ASSERT_TRUE(waitFor([&] { return stack->topViewController() == page; }));
    }
    EXPECT_TRUE(server.receivedRequests("setappconf").isEmpty());
    EXPECT_FALSE(accepted());
    EXPECT_EQ(server.receivedRequests("getappconf").size(), 2);
}

TEST_F(Consent, AFailedAcceptanceKeepsTheScreenWithOkOn) {
    server.setFault("setappconf", FakeFault::status(500));
    ForcastLevelAgreementController* consent = openConsent();
    ASSERT_NE(consent, nullptr);
    readToTheEnd(consent);
    Finger::tap(consent->sure());
    // The request is awaited first: a missing prompt alone could also mean that nothing had been
    // sent yet.
    ASSERT_TRUE(waitFor([&] { return server.receivedRequests("setappconf").size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return !prompt(); }));
    EXPECT_EQ(top<ForcastLevelAgreementController>(), consent);
    EXPECT_TRUE(consent->sure()->isEnabled());
    EXPECT_TRUE(alerts->shown.isEmpty());
    server.clearFaults();
    Finger::tap(consent->sure());
    ASSERT_TRUE(waitFor([&] { return top<CustomerComment>() != nullptr; })) << "OK can be tapped again";
}

} // namespace
