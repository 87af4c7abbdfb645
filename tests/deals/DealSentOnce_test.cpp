#include "DealLostAnswerFixture.h"
#include "support/QtPrinters.h"

// A new deal is recorded once: after a send whose answer was lost the form finds out from the
// salesperson's deal history whether the server holds it before anything goes again, and two
// deals made on purpose with the same customer, car and date are both recorded.

using DealSentOnce = DealLostAnswerFixture;

TEST_F(DealSentOnce, ADealWhoseAnswerIsLostOrThatNeverReachedTheServerIsHeldOnceAfterTheNextSubmit) {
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
    open();
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVAB12C3D4E5670%1").arg(++number);
        fillInDeal(vin);
        server.clearReceivedRequests();
        server.setFault(kDealPath, c.fault.only(1));
        const QString first = c.wait == Wait::PastTheTimeOut ? submitPastTheTimeOut() : submit();
        EXPECT_EQ(first, failedWith(kNetworkText));
        server.dropHeld(kDealPath);
        EXPECT_EQ(storedWithVin(vin), c.stored ? 1 : 0);
        EXPECT_EQ(vinField()->text(), vin) << "the form keeps the deal";
        if (c.appReopened) {
            ASSERT_NO_FATAL_FAILURE(reopen());
            EXPECT_EQ(vinField()->text(), vin);
        }

        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(storedWithVin(vin), 1) << "the server holds the deal once";
        EXPECT_EQ(sends(), c.stored ? 1 : 2) << "a deal the server holds is not sent again";
        EXPECT_EQ(promptText(), QStringLiteral("上传成功"));
        EXPECT_TRUE(form->customerName().isEmpty()) << "the recorded deal leaves the form";
        EXPECT_TRUE(vinField()->text().isEmpty());
        clearPrompts();
    }
}

TEST_F(DealSentOnce, TheSameCarSubmittedAgainGoesAgainOnlyWhereNoLostAnswerLeftTheDeviceUnsure) {
    // A car is one deal: once a send of it is unsure, the server's record of the car settles it.
    const struct {
        const char* name;
        std::optional<FakeFault> secondFault;
        int stored;
    } cases[] = {
        {"both answered: sent as asked", std::nullopt, 2},
        {"the second stored and its answer lost", FakeFault::actThenDrop(), 2},
        {"the second dropped unacted: the car's record is found", FakeFault::dropConnection(), 1},
    };
    open();
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVAB12C3D4E5671%1").arg(++number);
        fillInDeal(vin);
        ASSERT_EQ(submit(), QStringLiteral("success"));
        fillInDeal(vin);
        if (c.secondFault) {
            server.setFault(kDealPath, c.secondFault->only(1));
            EXPECT_EQ(submit(), failedWith(kNetworkText));
        }
        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(storedWithVin(vin), c.stored);
        EXPECT_EQ(keptCount(), 0);
        clearPrompts();
    }
}

TEST_F(DealSentOnce, AFirstSendWhoseHistoryCannotBeReadSendsNothingAndTheNextSubmitTriesAgain) {
    open();
    const QString vin = QStringLiteral("LSVAB12C3D4E56721");
    fillInDeal(vin);
    server.clearReceivedRequests();
    // Every read fails while the fault stands: the network layer tries a dropped read again.
    server.setFault(kHistoryPath, FakeFault::dropConnection());
    EXPECT_EQ(submit(), failedWith(kNetworkText)) << "the salesperson is told";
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
        ClinchDealViewController* quick = form;
        DealFormHost* quickHost = host;

        // The salesperson goes to the customer's page and records the same deal there.
        ASSERT_NO_FATAL_FAILURE(pushForm());
        fillInDeal(vin);
        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(storedWithVin(vin), 1) << "the server holds the deal once";
        EXPECT_EQ(sends(), c.stored ? 1 : 2);
        EXPECT_TRUE(waitFor([quick] { return quick->customerName().isEmpty(); }))
            << "the quick form no longer shows it as waiting";
        EXPECT_EQ(quick->keptDealId(), 0);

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
        if (c.meanwhile == Meanwhile::RenamedBeforeTheSend)
            renameOnServer(buyer, buyer.name + QStringLiteral("先生"));
        fillInDeal(vin);
        if (c.byAlias)
            form->selectedCustomer(QStringLiteral("老客户"), stranger.phone);
        server.clearReceivedRequests();
        server.setFault(kDealPath, c.fault.only(1));
        ASSERT_EQ(submit(), failedWith(kNetworkText));
        EXPECT_EQ(storedWithVin(vin), c.stored ? 1 : 0);
        if (c.meanwhile == Meanwhile::OthersDealStored)
            storeElsewhere(other, QStringLiteral("LFV2A21K5B3000001"));
        if (c.meanwhile == Meanwhile::SameCustomerLater)
            storeElsewhere(buyer, QStringLiteral("LFV2A21K5B3000002"), DealHistoryLookup::kLatestActMs + 120 * 1000);
        if (c.meanwhile == Meanwhile::SameCarOtherDate)
            storeElsewhere(buyer, QStringLiteral("LFV2A21K5B3000003"), 0, QStringLiteral("2026-11-30"));

        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(storedWithVin(vin), 1) << "the server holds the deal once";
        EXPECT_EQ(sends(), c.stored ? 1 : 2);
        EXPECT_EQ(stored(customer.phone, vin, QStringLiteral("2026-12-01")), 1);
        renameOnServer(buyer, buyer.name);
        clearPrompts();
    }
}
