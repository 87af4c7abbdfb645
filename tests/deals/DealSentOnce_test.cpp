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

TEST_F(DealSentOnce, TwoDealsMadeOnPurposeWithTheSameCustomerCarAndDateAreBothRecorded) {
    const struct {
        const char* name;
        std::optional<FakeFault> secondFault;
    } cases[] = {
        {"both answered", std::nullopt},
        {"the second stored and its answer lost", FakeFault::actThenDrop()},
        {"the second dropped unacted", FakeFault::dropConnection()},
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
        EXPECT_EQ(storedWithVin(vin), 2) << "the server holds each deal once";
        clearPrompts();
    }
}

TEST_F(DealSentOnce, AHistoryThatCannotBeReadSendsNothingAndTheNextSubmitTriesAgain) {
    const struct {
        const char* name;
        FakeFault historyFault;
        bool answerLostBefore; // an earlier send may be stored
        QString prompt;
    } cases[] = {
        {"after a lost answer, the history dropped", FakeFault::dropConnection(), true,
         DealUpload::kUnconfirmedMessage},
        {"after a lost answer, the history an error page", FakeFault::notJson(), true,
         DealUpload::kUnconfirmedMessage},
        {"after a lost answer, the history refused", FakeFault::refusal(1, QStringLiteral("查询失败")), true,
         DealUpload::kUnconfirmedMessage},
        {"a first send, the history dropped", FakeFault::dropConnection(), false, kNetworkText},
    };
    open();
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVAB12C3D4E5672%1").arg(++number);
        fillInDeal(vin);
        if (c.answerLostBefore) {
            server.setFault(kDealPath, FakeFault::actThenDrop().only(1));
            ASSERT_EQ(submit(), failedWith(kNetworkText));
        }
        server.clearReceivedRequests();
        // Every read fails while the fault stands: the network layer tries a dropped read again.
        server.setFault(kHistoryPath, c.historyFault);
        EXPECT_EQ(submit(), failedWith(c.prompt)) << "the salesperson is told";
        server.clearFaults();
        EXPECT_EQ(sends(), 0) << "nothing is sent blindly";
        EXPECT_EQ(vinField()->text(), vin);
        EXPECT_EQ(form->customerName(), buyer.name);

        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(storedWithVin(vin), 1);
        EXPECT_EQ(sends(), c.answerLostBefore ? 0 : 1);
        clearPrompts();
    }
}

TEST_F(DealSentOnce, ADealCorrectedAfterALostAnswerSaysTheEarlierIsRecordedAndTheNextSubmitRecordsTheCorrection) {
    // Another VIN typed over the deal is another car, another deal; a VIN typed into the deal
    // whose VIN was emptied (kept so as the session ended) corrects it.
    enum class Correct { Customer, Date, VinFilledIn };
    const struct {
        const char* name;
        Correct correct;
        bool unsettledBetween; // a submit between whose look-up does not conclude
    } cases[] = {
        {"another customer picked", Correct::Customer, false},
        {"another date", Correct::Date, false},
        {"another customer, a look-up between unsettled", Correct::Customer, true},
        {"another date, a look-up between unsettled", Correct::Date, true},
        {"the VIN emptied as the session ended and typed again", Correct::VinFilledIn, false},
        {"the VIN emptied as the session ended and typed again, a look-up between unsettled", Correct::VinFilledIn,
         true},
    };
    open();
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVAB12C3D4E5673%1").arg(++number);
        const QString date = QStringLiteral("2026-12-01");
        fillInDeal(vin);
        server.clearReceivedRequests();
        server.setFault(kDealPath, FakeFault::actThenDrop().only(1));
        ASSERT_EQ(submit(), failedWith(kNetworkText));

        QString phone = buyer.phone;
        QString correctedDate = date;
        QString correctedVin = vin;
        switch (c.correct) {
        case Correct::Customer:
            form->selectedCustomer(other.name, other.phone);
            phone = other.phone;
            break;
        case Correct::Date:
            correctedDate = QStringLiteral("2026-11-30");
            form->setDealDate(correctedDate);
            form->customTableView()->reloadData();
            break;
        case Correct::VinFilledIn: {
            std::optional<KeptDeal> kept = DBHelper::sharedInstance()->keptDealDB()->dealWithId(form->keptDealId());
            ASSERT_TRUE(kept);
            kept->vin.clear();
            ASSERT_NE(DBHelper::sharedInstance()->keptDealDB()->keepEntered(*kept), 0);
            ASSERT_NO_FATAL_FAILURE(reopen());
            ASSERT_TRUE(vinField()->text().isEmpty());
            correctedVin = QStringLiteral("LSVAB12C3D4E5674%1").arg(number);
            Ui::typeInto(vinField(), correctedVin);
            break;
        }
        }
        if (c.unsettledBetween) {
            server.setFault(kHistoryPath, FakeFault::dropConnection());
            EXPECT_EQ(submit(), failedWith(DealUpload::kUnconfirmedMessage));
            server.clearFaults();
        }
        alerts->shown.clear();
        const QString told = submit();
        EXPECT_TRUE(told.startsWith(QStringLiteral("fail"))) << told.toStdString() << ": nothing says it went";
        ASSERT_EQ(alerts->shown.size(), 1) << "the salesperson is told";
        EXPECT_EQ(alerts->shown[0].alert.message,
                  DealUpload::kEarlierRecordedMessage.arg(buyer.name, QStringLiteral("北辰朔风 2015款 1.6L 手动舒适型"),
                                                          date, vin));
        EXPECT_EQ(sends(), 1) << "the corrected deal was not sent";
        EXPECT_EQ(vinField()->text(), correctedVin) << "the form keeps the corrected deal";
        EXPECT_EQ(form->customerPhoneNum(), phone);
        EXPECT_EQ(dateText(), correctedDate);

        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(sends(), 2);
        EXPECT_EQ(stored(buyer.phone, vin, date), 1) << "the earlier deal, as it was made";
        EXPECT_EQ(stored(phone, correctedVin, correctedDate), 1) << "the corrected deal, once";
        clearPrompts();
    }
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
