/*
 * Drives the deal form against a fake server to check that a kept deal is matched by its VIN. A
 * round submits a deal whose first send is made to fail in a chosen way, then submits another car
 * or the same one, on this form or on a second one pushed over it. The outcome is read from three
 * places: the deals the server stores, the count of deal requests it received, and the kept deals
 * on the device. The fixture's `form` and `host` mean the form now showing, so a test that pushes
 * a form must save the old pointers to look at the one beneath.
 */
#include "DealLostAnswerFixture.h"
#include "deals/KeptDealNotice.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"

// A deal is its car: a kept deal is known by its VIN on every form. Another car never takes its
// place, typed over it or on another form; the same car typed on any form is that kept deal; and
// the form's line says only what the app knows of it.

namespace {

using Type = ClinchDealTableViewType;
// The two form types the cases choose between; the second is also what pushForm() uses when given
// no type.
constexpr Type kQuick = ClinchDealTableViewTypes::ClinchDealTableViewTypeQuickRecord;
constexpr Type kPage = ClinchDealTableViewTypes::ClinchDealTableViewTypeUploadBill;

// How the first send of a kept deal ended.
enum class Kept {
    Unsent,         // -200: kept as never sent, for the next sign-in
    StoredLost,     // the server stored it, its answer was lost
    UnstoredLost,   // dropped before the server acted
};

// Adds to the fixture a way to end a first send in a chosen state and the text the form should
// then show. Its ASSERTs leave only the helper they stand in, so tests wrap submitEnding() in
// ASSERT_NO_FATAL_FAILURE to stop as well.
class DealIsItsCar : public DealLostAnswerFixture {
protected:
    // A form that has no notice counts as hidden too, so this can be asked before a notice exists.
    bool noticeHidden() const { return !form->keptNotice() || form->keptNotice()->isHidden(); }

    // Submits the form's deal, its send ending as `kept` says.
    void submitEnding(Kept kept) {
        // Each fault is limited to one request and is set just before submit(), so it falls on
        // this deal's send. The expected failure is asserted, because a send that succeeded would
        // leave nothing kept to test.
        switch (kept) {
        case Kept::Unsent:
            server.setFault(kDealPath, FakeFault::sessionExpired().only(1));
            ASSERT_TRUE(submit().startsWith(QStringLiteral("fail")));
            // The expired session has to be replaced before the test can submit again.
            signInThroughServer();
            break;
        case Kept::StoredLost:
            server.setFault(kDealPath, FakeFault::actThenDrop().only(1));
            ASSERT_EQ(submit(), failedWith(kNetworkText));
            break;
        case Kept::UnstoredLost:
            server.setFault(kDealPath, FakeFault::dropConnection().only(1));
            ASSERT_EQ(submit(), failedWith(kNetworkText));
            break;
        }
        server.clearFaults();
    }

    // The line under a kept deal, in the words the salesperson reads.
    static QString lineFor(Kept kept) {
        // Both lost answers share one text: the device gets the same network failure whether or
        // not the server stored the deal, so it can say no more than "maybe".
        return kept == Kept::Unsent ? QStringLiteral("此成交尚未记录") : QStringLiteral("此成交可能已记录，提交时先核对");
    }

    // Takes the form as a parameter so that one lying under a pushed form can be read while `form`
    // points elsewhere.
    QString vinOf(const ClinchDealViewController* shown) const {
        return shown->carNumberCell()->txfContent()->text();
    }
};

} // namespace

// The form is opened once and serves all four rounds, so a round must end with nothing kept and
// its prompts cleared before the next begins.
TEST_F(DealIsItsCar, ASecondCarAfterALostAnswerIsSimplyAnotherDealAndTheFirstStaysKeptAsItStands) {
    const struct {
        const char* name;
        Kept first;
        Type secondOn;
    } cases[] = {
        {"the first stored, the second on a new quick form", Kept::StoredLost, kQuick},
        {"the first unstored, the second on a new quick form", Kept::UnstoredLost, kQuick},
        {"the first stored, the second on the customer's page", Kept::StoredLost, kPage},
        {"the first unstored, the second on the customer's page", Kept::UnstoredLost, kPage},
    };
    open();
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter gives each round its own 17-character VINs: round 1 yields LSVCAR000000001A1
        // and LSVCAR000000001B2. It is raised here and reused for the second VIN, so the order of
        // these two lines matters. Without fresh VINs, deals stored in earlier rounds would upset
        // the counts.
        const QString first = QStringLiteral("LSVCAR0000000%1A1").arg(++number, 2, 10, QLatin1Char('0'));
        const QString second = QStringLiteral("LSVCAR0000000%1B2").arg(number, 2, 10, QLatin1Char('0'));
        fillInDeal(first);
        ASSERT_NO_FATAL_FAILURE(submitEnding(c.first));
        // pushForm() overwrites `form` and `host`, so both are saved here and put back after the
        // pop.
        ClinchDealViewController* firstForm = form;
        DealFormHost* firstHost = host;

        // The same customer, model and date, another car: nothing holds it back.
        ASSERT_NO_FATAL_FAILURE(pushForm(c.secondOn));
        fillInDeal(second);
        // Forgets the first car's failed send, so that sends() counts just what the second car
        // causes.
        server.clearReceivedRequests();
        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(storedWithVin(second), 1);
        EXPECT_EQ(sends(), 1) << "the second car alone went";
        EXPECT_EQ(storedWithVin(first), c.first == Kept::StoredLost ? 1 : 0) << "the first is not touched";
        EXPECT_EQ(keptCount(), 1) << "the first stays kept";
        EXPECT_EQ(vinOf(firstForm), first) << "and stays on its form";

        stack->popViewControllerAnimated(false);
        host = firstHost;
        form = firstForm;
        // The line waits until the result prompt has gone, so the test clock is moved past the
        // prompt's time.
        Clock::advance(ClinchDealViewController::kResultPromptSeconds);
        EXPECT_TRUE(waitFor([&] { return noticeShows(lineFor(c.first)); }));
        server.clearReceivedRequests();
        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(storedWithVin(first), 1) << "the first car is recorded once";
        // A stored deal is found by the lookup and needs no send, giving 0; an unstored one is not
        // found and is sent once, giving 1.
        EXPECT_EQ(sends(), c.first == Kept::StoredLost ? 0 : 1) << "looked up by its car first";
        EXPECT_EQ(keptCount(), 0);
        clearPrompts();
    }
}

// Here both cars pass through one form: the typed car is submitted first, then the form goes back
// to the kept deal, which is submitted in turn. Each round opens its own form.
TEST_F(DealIsItsCar, AnotherCarTypedOverAShownKeptDealKeepsBoth) {
    const struct {
        const char* name;
        Kept first;
        bool alike; // the typed car's deal has the kept one's customer, model and date
    } cases[] = {
        {"kept unsent, another customer's car", Kept::Unsent, false},
        {"stored and its answer lost, another customer's car", Kept::StoredLost, false},
        {"unstored and its answer lost, another customer's car", Kept::UnstoredLost, false},
        {"unstored and its answer lost, a car of the same customer, model and date", Kept::UnstoredLost, true},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString first = QStringLiteral("LSVOVR0000000%1A1").arg(++number, 2, 10, QLatin1Char('0'));
        const QString second = QStringLiteral("LSVOVR0000000%1B2").arg(number, 2, 10, QLatin1Char('0'));
        open();
        fillInDeal(first);
        ASSERT_NO_FATAL_FAILURE(submitEnding(c.first));

        // The form shows the kept deal; another car is typed over it.
        ASSERT_NO_FATAL_FAILURE(reopen());
        ASSERT_TRUE(waitFor([&] { return noticeShows(lineFor(c.first)); }));
        // The alike case keeps fillInDeal()'s defaults, the buyer and 2026-12-01, so the VIN alone
        // tells the two deals apart; the rest change customer and date too.
        if (c.alike) {
            fillInDeal(second);
        } else {
            fillInDeal(second, &other, QStringLiteral("2026-11-30"));
        }
        EXPECT_TRUE(noticeHidden()) << "the line is the kept deal's, not the typed car's";
        server.clearReceivedRequests();
        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(storedWithVin(second), 1);
        // The form returns to the kept deal after the submit has been answered, hence the wait.
        ASSERT_TRUE(waitFor([&] { return vinField()->text() == first; })) << "the kept deal shows next";
        EXPECT_TRUE(noticeHidden()) << "one message at a time: not under the prompt";
        Clock::advance(ClinchDealViewController::kResultPromptSeconds);
        EXPECT_TRUE(waitFor([&] { return noticeShows(lineFor(c.first)); }));
        EXPECT_EQ(keptCount(), 1);
        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(storedWithVin(first), 1) << "the kept deal is recorded, once";
        EXPECT_EQ(keptCount(), 0);
        clearPrompts();
    }
}

// Covers a deal kept from either form type, then found on the quick form after a restart and typed
// again on a page pushed over it.
TEST_F(DealIsItsCar, AKeptDealTypedAgainOnTheCustomersPageIsThatDealAndLeavesTheQuickForm) {
    const struct {
        const char* name;
        Type keptOn;
        Kept kept;
    } cases[] = {
        {"kept at a session's end on the customer's page", kPage, Kept::Unsent},
        {"kept at a session's end on the quick form", kQuick, Kept::Unsent},
        {"kept from the customer's page, stored, its answer lost", kPage, Kept::StoredLost},
        {"kept from the quick form, unstored, its answer lost", kQuick, Kept::UnstoredLost},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVTWO0000000%1A1").arg(++number, 2, 10, QLatin1Char('0'));
        open();
        if (c.keptOn == kPage) {
            ASSERT_NO_FATAL_FAILURE(pushForm());
        }
        fillInDeal(vin);
        ASSERT_NO_FATAL_FAILURE(submitEnding(c.kept));

        // The quick form shows it; the salesperson types it again on the customer's page.
        ASSERT_NO_FATAL_FAILURE(reopen());
        ASSERT_TRUE(waitFor([&] { return noticeShows(lineFor(c.kept)); }));
        // Saved before the push so the form underneath can be checked once the deal is submitted
        // from above it.
        ClinchDealViewController* quick = form;
        ASSERT_NO_FATAL_FAILURE(pushForm());
        fillInDeal(vin);
        server.clearReceivedRequests();
        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(storedWithVin(vin), 1) << "the server holds the car once";
        EXPECT_EQ(sends(), c.kept == Kept::StoredLost ? 0 : 1) << "a stored deal is looked up, not sent";
        EXPECT_TRUE(waitFor([&] { return vinOf(quick).isEmpty(); })) << "the kept copy leaves the quick form";
        // An id of 0 means the form holds no kept deal, so a later submit there cannot touch this
        // one.
        EXPECT_EQ(quick->keptDealId(), 0);
        EXPECT_EQ(keptCount(), 0);
        clearPrompts();
    }
}

// Follows one lost answer through the prompt, the line, a restart, the discard and a second typing
// of the same VIN.
TEST_F(DealIsItsCar, AfterALostAnswerTheLineSaysMaybeRecordedAndTheCarDiscardedIsLookedUpWhenTypedAgain) {
    const struct {
        const char* name;
        Kept kept;
    } cases[] = {
        {"stored, its answer lost", Kept::StoredLost},
        {"unstored, its answer lost", Kept::UnstoredLost},
    };
    open();
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVDIS0000000%1A1").arg(++number, 2, 10, QLatin1Char('0'));
        fillInDeal(vin);
        ASSERT_NO_FATAL_FAILURE(submitEnding(c.kept));
        const QString maybe = QStringLiteral("此成交可能已记录，提交时先核对");
        EXPECT_EQ(promptText(), kNetworkText);
        EXPECT_TRUE(noticeHidden()) << "one message at a time: nothing under the prompt";
        // One picture of each state is enough, so later rounds skip it.
        if (number == 1) {
            EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_kept_deal_answer_lost")).isEmpty());
        }
        Clock::advance(ClinchDealViewController::kResultPromptSeconds);
        EXPECT_TRUE(waitFor([&] { return promptText().isEmpty() && noticeShows(maybe); }))
            << "then the line, and never 'not recorded' after a lost answer";
        if (number == 1) {
            EXPECT_FALSE(ScreenShots::save(&window, QStringLiteral("deals_kept_deal_maybe_recorded")).isEmpty());
        }
        ASSERT_NO_FATAL_FAILURE(reopen());
        EXPECT_TRUE(waitFor([&] { return noticeShows(maybe); })) << "the same after the app is opened again";

        // Drops earlier alerts so that index 0 is the one raised by the discard button.
        alerts->shown.clear();
        Finger::tap(form->keptNotice()->discardButton());
        ASSERT_EQ(alerts->shown.size(), 1);
        EXPECT_EQ(alerts->shown[0].alert.message, QStringLiteral("车架号%1的成交可能已记录，放弃后不再保存；再次提交此车架号时仍会先核对").arg(vin))
            << "it says what it discards and that it may be recorded";
        // Choosing button 1 of that alert confirms the discard; the emptied VIN and the kept count
        // of 0 follow from it.
        alerts->tap(0, 1);
        EXPECT_TRUE(waitFor([&] { return vinField()->text().isEmpty(); }));
        EXPECT_EQ(keptCount(), 0);

        fillInDeal(vin);
        server.clearReceivedRequests();
        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(storedWithVin(vin), 1) << "the server holds the car once";
        // The kept copy is gone by now, yet the VIN is still looked up before sending: a stored
        // deal gives 0 sends, an unstored one 1, and the server ends with a single deal either
        // way.
        EXPECT_EQ(sends(), c.kept == Kept::StoredLost ? 0 : 1) << "looked up first";
        clearPrompts();
    }
}
