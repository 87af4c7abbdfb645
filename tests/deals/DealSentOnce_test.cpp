/*
 * Drives the deal form against the fake server: a test submits a deal, usually with a fault put in
 * the way, submits again, then compares what the server stores with how many deal requests reached
 * it. Both numbers matter, since one stored car alone does not show whether a needless request
 * went. The cases of a test share one server and its data, so each case types a VIN of its own,
 * and sends() counts from the last clearReceivedRequests(). Faults are limited to one request
 * where the next submit must get through without clearing them.
 */
#include "DealLostAnswerFixture.h"
#include "support/QtPrinters.h"

// A new deal is recorded once: after a send whose answer was lost the form finds out from the
// server's records of the car whether it holds it before anything goes again, a car typed again
// changes its record, and two cars of the same customer, model and date are both recorded.

using DealSentOnce = DealLostAnswerFixture;

TEST_F(DealSentOnce, ADealWhoseAnswerIsLostOrThatNeverReachedTheServerIsHeldOnceAfterTheNextSubmit) {
    // A held answer does not come by itself, so those cases go through submitPastTheTimeOut(),
    // while a dropped connection ends a plain submit().
    enum class Wait { ForTheAnswer, PastTheTimeOut };
    const struct {
        const char* name;
        FakeFault fault;
        Wait wait;
        bool stored;       // whether the server acted on the first send
        bool appReopened;  // the app ended between the two tries
    } cases[] = {
        {"stored, then the connection dropped", FakeFault::actThenDrop(), Wait::ForTheAnswer, true, false},
        {"stored, its answer held past the time-out", FakeFault::hold(), Wait::PastTheTimeOut, true, false},
        {"stored, answer lost, the app closed between", FakeFault::actThenDrop(), Wait::ForTheAnswer, true, true},
        {"dropped before the server acted", FakeFault::dropConnection(), Wait::ForTheAnswer, false, false},
        {"held unacted past the time-out", FakeFault::actLate(), Wait::PastTheTimeOut, false, false},
        {"dropped unacted, the app closed between", FakeFault::dropConnection(), Wait::ForTheAnswer, false, true},
    };
    // One form serves the cases in turn, so a case has to leave it empty for the next one to type
    // a new deal.
    open();
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sixteen fixed characters and a one-digit number make the 17 of a VIN: the first case
        // types LSVAB12C3D4E56701. A tenth case would make it 18.
        const QString vin = QStringLiteral("LSVAB12C3D4E5670%1").arg(++number);
        fillInDeal(vin);
        server.clearReceivedRequests();
        // Only the first deal request meets the fault; the look-up before it and the second submit
        // find the server working.
        server.setFault(kDealPath, c.fault.only(1));
        const QString first = c.wait == Wait::PastTheTimeOut ? submitPastTheTimeOut() : submit();
        EXPECT_EQ(first, failedWith(kNetworkText));
        // Lets go of a request the server still holds before the stored deals are counted, so that
        // it cannot linger into the second submit.
        server.dropHeld(kDealPath);
        EXPECT_EQ(storedWithVin(vin), c.stored ? 1 : 0);
        EXPECT_EQ(vinField()->text(), vin) << "the form keeps the deal";
        if (c.appReopened) {
            // Nothing is typed after this: the new form has to fill itself with the deal kept on
            // the device, and that is what the next submit works from.
            ASSERT_NO_FATAL_FAILURE(reopen());
            EXPECT_EQ(vinField()->text(), vin);
        }

        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(storedWithVin(vin), 1) << "the server holds the deal once";
        // The count runs from before the first try. A stored deal keeps the first request as the
        // only one; an unstored one needs a second.
        EXPECT_EQ(sends(), c.stored ? 1 : 2) << "a deal the server holds is not sent again";
        EXPECT_EQ(promptText(), QStringLiteral("上传成功"));
        EXPECT_TRUE(form->customerName().isEmpty()) << "the recorded deal leaves the form";
        EXPECT_TRUE(vinField()->text().isEmpty());
        clearPrompts();
    }
}

TEST_F(DealSentOnce, TheSameCarSubmittedAgainChangesItsRecordAndIsNeverStoredTwice) {
    // A car is one deal: typed again, the server's record of it is made to show it as typed.
    const struct {
        const char* name;
        QString date;                     // the second time
        std::optional<FakeFault> fault;   // the second send's, once
        // Unlike a new deal, a change whose answer was lost goes again even if the server made it,
        // hence 2 in both fault cases: repeating it under the same id still leaves one record.
        int sent;                         // requests that carry the car the second time
    } cases[] = {
        {"typed again as it was: nothing goes", QStringLiteral("2026-12-01"), std::nullopt, 0},
        {"typed again on another date: its record changes", QStringLiteral("2026-11-30"), std::nullopt, 1},
        {"the change stored and its answer lost", QStringLiteral("2026-11-29"), FakeFault::actThenDrop(), 2},
        {"the change dropped unacted", QStringLiteral("2026-11-28"), FakeFault::dropConnection(), 2},
    };
    open();
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVAB12C3D4E5671%1").arg(++number);
        fillInDeal(vin);
        ASSERT_EQ(submit(), QStringLiteral("success"));
        // The id is read before the car is typed again, so the requests below are matched against
        // the record that already existed.
        const qint64 record = server.withData([vin](FakeData& data) {
            for (const FakeDeal& deal : data.deals) {
                if (deal.vin == vin)
                    return deal.id;
            }
            return qint64(0);
        });
        fillInDeal(vin, nullptr, c.date);
        // Drops the first recording's request from the count; only what the second typing causes
        // is compared with c.sent.
        server.clearReceivedRequests();
        alerts->shown.clear();
        if (c.fault) {
            server.setFault(kDealPath, c.fault->only(1));
            EXPECT_EQ(submit(), failedWith(kNetworkText));
            // The form's notice is looked for once the result prompt's time has run out, and the
            // test's clock has to be advanced for that.
            Clock::advance(ClinchDealViewController::kResultPromptSeconds);
            EXPECT_TRUE(waitFor([&] { return noticeShows(QStringLiteral("此成交已记录，修改尚未确认")); }))
                << "the car is recorded, its change waits";
        }
        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(storedWithVin(vin), 1) << "the server holds the car once";
        EXPECT_EQ(stored(buyer.phone, vin, c.date), 1) << "as last typed";
        EXPECT_EQ(sends(), c.sent);
        for (const FakeRequest& request : server.receivedRequests(kDealPath)) {
            // Both parameters carry the same number because this record has no separate id of its
            // own. Where there is one, id takes it and traceid keeps the listed id.
            EXPECT_EQ(request.integerParam("id"), record) << "a change of its record";
            EXPECT_EQ(request.integerParam("traceid"), record) << "with the timeline entry it names";
        }
        if (!c.fault) {
            ASSERT_EQ(alerts->shown.size(), 1) << "the salesperson is told";
            EXPECT_EQ(alerts->shown[0].alert.message,
                      c.sent == 0 ? DealUpload::kCarRecordedAsTypedMessage.arg(vin)
                                  : DealUpload::kCarRecordChangedMessage.arg(vin) + QStringLiteral("。上传成功"));
        }
        EXPECT_EQ(keptCount(), 0);
        clearPrompts();
    }
}

// The history is read before a first send too, so failing that read must end the submit before any
// deal request goes.
TEST_F(DealSentOnce, AFirstSendWhoseHistoryCannotBeReadSendsNothingAndTheNextSubmitTriesAgain) {
    open();
    const QString vin = QStringLiteral("LSVAB12C3D4E56721");
    fillInDeal(vin);
    server.clearReceivedRequests();
    // Every read fails while the fault stands: the network layer tries a dropped read again.
    server.setFault(kHistoryPath, FakeFault::dropConnection());
    EXPECT_EQ(submit(), failedWith(kNetworkText)) << "the salesperson is told";
    // This fault is not limited to one request, so it has to be lifted before the next submit can
    // read the history.
    server.clearFaults();
    EXPECT_EQ(sends(), 0) << "nothing is sent blindly";
    EXPECT_EQ(vinField()->text(), vin);
    EXPECT_EQ(form->customerName(), buyer.name);

    EXPECT_EQ(submit(), QStringLiteral("success"));
    EXPECT_EQ(storedWithVin(vin), 1);
    EXPECT_EQ(sends(), 1);
}

TEST_F(DealSentOnce, TheSameDealFromTheCustomersPageWhileTheQuickFormsSendMayBeStoredIsRecordedOnce) {
    const struct {
        const char* name;
        FakeFault fault;
        bool stored;
    } cases[] = {
        {"the quick form's send stored, its answer lost", FakeFault::actThenDrop(), true},
        {"the quick form's send dropped unacted", FakeFault::dropConnection(), false},
    };
    open();
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVAB12C3D4E5675%1").arg(++number);
        fillInDeal(vin);
        server.clearReceivedRequests();
        server.setFault(kDealPath, c.fault.only(1));
        ASSERT_EQ(submit(), failedWith(kNetworkText));
        // pushForm() points form and host at the customer's page, so the quick form's are saved to
        // check it afterwards and to go back to it.
        ClinchDealViewController* quick = form;
        DealFormHost* quickHost = host;

        // The salesperson goes to the customer's page and records the same deal there.
        ASSERT_NO_FATAL_FAILURE(pushForm());
        fillInDeal(vin);
        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(storedWithVin(vin), 1) << "the server holds the deal once";
        EXPECT_EQ(sends(), c.stored ? 1 : 2);
        // The quick form hears of the other form's success by notice, so its emptying is waited
        // for.
        EXPECT_TRUE(waitFor([quick] { return quick->customerName().isEmpty(); }))
            << "the quick form no longer shows it as waiting";
        EXPECT_EQ(quick->keptDealId(), 0);

        // The page goes first, then the helpers are aimed at the quick form again, where the next
        // case types.
        stack->popViewControllerAnimated(false);
        host = quickHost;
        form = quick;
        clearPrompts();
    }
}

TEST_F(DealSentOnce, AfterALostAnswerTheHistorysDealsAreTakenForThisOneOnlyWhereTheyCanBeIt) {
    enum class Meanwhile { Nothing, RenamedBeforeTheSend, OthersDealStored, SameCustomerLater, SameCarOtherDate };
    const struct {
        const char* name;
        FakeFault fault;    // the first send's
        Meanwhile meanwhile;
        bool byAlias;       // the form shows the customer under a name the server does not use
        bool stored;        // the first send left the deal on the server
    } cases[] = {
        {"the customer renamed on the server, answer lost", FakeFault::actThenDrop(), Meanwhile::RenamedBeforeTheSend,
         false, true},
        {"a customer the book does not hold, shown by another name, answer lost", FakeFault::actThenDrop(),
         Meanwhile::Nothing, true, true},
        {"never stored, another customer's deal of the car and date stored since", FakeFault::dropConnection(),
         Meanwhile::OthersDealStored, false, false},
        {"never stored, the same customer's deal of the car on another date stored since",
         FakeFault::dropConnection(), Meanwhile::SameCarOtherDate, false, false},
        {"never stored, the same customer's deal stored long after the send", FakeFault::dropConnection(),
         Meanwhile::SameCustomerLater, false, false},
    };
    open();
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVAB12C3D4E5676%1").arg(++number);
        const FakeCustomer customer = c.byAlias ? stranger : buyer;
        // The form still fills in the old name, so the stored deal can be recognised only by
        // something other than the customer's name.
        if (c.meanwhile == Meanwhile::RenamedBeforeTheSend)
            renameOnServer(buyer, buyer.name + QStringLiteral("先生"));
        fillInDeal(vin);
        if (c.byAlias)
            form->selectedCustomer(QStringLiteral("老客户"), stranger.phone, stranger.id);
        server.clearReceivedRequests();
        server.setFault(kDealPath, c.fault.only(1));
        ASSERT_EQ(submit(), failedWith(kNetworkText));
        EXPECT_EQ(storedWithVin(vin), c.stored ? 1 : 0);
        // The deals stored in between carry VINs of their own, so storedWithVin(vin) counts just
        // the form's deal.
        if (c.meanwhile == Meanwhile::OthersDealStored)
            storeElsewhere(other, QStringLiteral("LFV2A21K5B3000001"));
        // 120 * 1000 ms puts this deal two minutes beyond kLatestActMs, too late to be taken for
        // the first send's.
        if (c.meanwhile == Meanwhile::SameCustomerLater)
            storeElsewhere(buyer, QStringLiteral("LFV2A21K5B3000002"), DealHistoryLookup::kLatestActMs + 120 * 1000);
        if (c.meanwhile == Meanwhile::SameCarOtherDate)
            storeElsewhere(buyer, QStringLiteral("LFV2A21K5B3000003"), 0, QStringLiteral("2026-11-30"));

        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(storedWithVin(vin), 1) << "the server holds the deal once";
        // Taking a foreign deal for this one would show as one request and no stored car; missing
        // the stored one would show as a second request.
        EXPECT_EQ(sends(), c.stored ? 1 : 2);
        EXPECT_EQ(stored(customer.phone, vin, QStringLiteral("2026-12-01")), 1);
        // The server's data outlives the case, so the buyer gets the old name back; where nothing
        // was renamed this changes nothing.
        renameOnServer(buyer, buyer.name);
        clearPrompts();
    }
}
