#include "DealFormFixture.h"
#include "data/sync/DealUpload.h"
#include "fakeserver/FakeFault.h"
#include "support/QtPrinters.h"

#include <algorithm>
#include <optional>

// A new deal is recorded once: after a send whose answer was lost the form finds out from the
// salesperson's deal history whether the server holds it before anything goes again, and two
// deals made on purpose with the same customer, car and date are both recorded.

namespace {

const QString kDealPath = QStringLiteral("updateorinserttracerecord");
const QString kHistoryPath = QStringLiteral("gettransactionhistory");
const QString kNetworkText = QStringLiteral("网络不给力，请稍后再试");

class DealSentOnce : public DealFormFixture {
protected:
    void SetUp() override {
        DealFormFixture::SetUp();
        buyer = server.withData([](FakeData& data) {
            for (const FakeCustomer& customer : data.customers) {
                if (customer.salesId == 1001)
                    return customer;
            }
            return FakeCustomer();
        });
        ASSERT_FALSE(buyer.phone.isEmpty());
    }

    // The buyer's deal, as the pickers and the typed VIN leave it.
    void fillInDeal(const QString& vin) {
        form->selectedCustomer(buyer.name, buyer.phone);
        Ui::typeInto(vinField(), vin);
        form->setDealDate(QStringLiteral("2026-12-01"));
        form->selectedBrandID(3, QStringLiteral("北辰汽车"), 301, QStringLiteral("北辰朔风"), 3011,
                              QStringLiteral("2015款 1.6L 手动舒适型"));
        form->customTableView()->reloadData();
    }

    // Presses the upload and waits for the host to hear its outcome, which it answers with the
    // prompt it shows (an earlier prompt is taken away first, so none waits behind it).
    QString submit() {
        clearPrompts();
        const qsizetype before = host->heard.size();
        form->uploadDealInfoWithId(0, 0);
        if (!waitFor([&] { return host->heard.size() > before; }))
            return QStringLiteral("nothing heard");
        return host->heard.last();
    }

    // Presses the upload while the server holds the deal's answer, and lets the 600 s pass.
    QString submitPastTheTimeOut() {
        clearPrompts();
        const qsizetype before = host->heard.size();
        form->uploadDealInfoWithId(0, 0);
        if (!waitFor([&] { return server.heldCount(kDealPath) == 1; }))
            return QStringLiteral("never held");
        Clock::advance(600);
        if (!waitFor([&] { return host->heard.size() > before; }))
            return QStringLiteral("nothing heard");
        return host->heard.last();
    }

    int storedWithVin(const QString& vin) {
        return server.withData([vin](FakeData& data) {
            return int(std::count_if(data.deals.cbegin(), data.deals.cend(),
                                     [vin](const FakeDeal& deal) { return deal.vin == vin; }));
        });
    }

    qsizetype sends() const { return server.receivedRequests(kDealPath).size(); }

    // The app ends and starts again: the files are closed and opened, the form is a new one.
    void reopen() {
        DBHelper::sharedInstance()->Close();
        ASSERT_TRUE(DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()));
        open();
        form->takeUpKeptDeal();
        ASSERT_TRUE(waitFor([this] { return !form->customerName().isEmpty(); })) << "the kept deal is shown";
    }

    static QString failedWith(const QString& text) { return QStringLiteral("fail with prompt '%1'").arg(text); }

    FakeCustomer buyer;
};

} // namespace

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
