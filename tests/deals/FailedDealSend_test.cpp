#include "DealLostAnswerFixture.h"
#include "platform/foundation/Settings.h"
#include "support/QtPrinters.h"

#include <QHostAddress>
#include <QTcpSocket>

// What a failed send leaves of a deal and tells its salesperson: a send that never reached the
// server leaves nothing that may be recorded, and a failure met after an earlier car was found
// recorded is told together with it.

using FailedDealSend = DealLostAnswerFixture;

TEST_F(FailedDealSend, ASendRefusedBeforeItWentLeavesTheDealAsNeverSentAndOneCutOnItsWayMayBeRecorded) {
    // A loopback port bound and never listened on: a connection to it is refused.
    QTcpSocket closed;
    ASSERT_TRUE(closed.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress));
    const struct {
        const char* name;
        bool reachesTheServer;
        QString line;
    } cases[] = {
        {"the connection refused", false, QStringLiteral("此成交尚未记录")},
        {"the connection dropped once the deal went", true, QStringLiteral("此成交可能已记录，提交时先核对")},
    };
    open();
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString vin = QStringLiteral("LSVREFUSED0000%1A").arg(++number, 2, 10, QLatin1Char('0'));
        fillInDeal(vin);
        server.clearReceivedRequests();
        clearPrompts();
        const qsizetype heard = host->heard.size();
        if (c.reachesTheServer) {
            server.setFault(kDealPath, FakeFault::dropConnection().only(1));
            form->uploadDealInfoWithId(0, 0);
        } else {
            // The server stops taking connections once the history's count is read, just before
            // the deal goes.
            server.setFault(kHistoryPath, FakeFault::hold().only(1));
            form->uploadDealInfoWithId(0, 0);
            ASSERT_TRUE(waitFor([&] { return server.heldCount(kHistoryPath) == 1; }));
            Settings::instance().setValue(QStringLiteral("api/baseUrl"),
                                          QStringLiteral("http://127.0.0.1:%1").arg(closed.localPort()));
            server.releaseHeld(kHistoryPath);
        }
        ASSERT_TRUE(waitFor([&] { return host->heard.size() > heard; }));
        server.pointAppHere();
        EXPECT_TRUE(host->heard.last().startsWith(QStringLiteral("fail"))) << host->heard.last().toStdString();
        EXPECT_EQ(sends(), c.reachesTheServer ? 1 : 0);
        EXPECT_EQ(storedWithVin(vin), 0);
        Clock::advance(ClinchDealViewController::kResultPromptSeconds);
        EXPECT_TRUE(waitFor([&] { return noticeShows(c.line); })) << "the line says what the file holds";

        EXPECT_EQ(submit(), QStringLiteral("success"));
        EXPECT_EQ(storedWithVin(vin), 1);
        EXPECT_EQ(keptCount(), 0);
        clearPrompts();
    }
}

TEST_F(FailedDealSend, AFailureAfterAnEarlierCarWasFoundRecordedIsToldWithItAndTheHostHearsIt) {
    const struct {
        const char* name;
        FakeFault fault; // met by the send of the car typed since
        QString message;
        bool keptAfter;
    } cases[] = {
        {"the new car's send dropped", FakeFault::dropConnection(), kNetworkText, true},
        {"the new car refused", FakeFault::refusal(1, QStringLiteral("车架号与发票不符")),
         QStringLiteral("车架号与发票不符"), false},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++number;
        const QString recorded = QStringLiteral("LSVEARLIER000%1A1").arg(number, 2, 10, QLatin1Char('0'));
        const QString typed = QStringLiteral("LSVEARLIER000%1B2").arg(number, 2, 10, QLatin1Char('0'));
        const qint64 keptBefore = keptCount();
        open();
        fillInDeal(recorded);
        ASSERT_NO_FATAL_FAILURE(loseTheAnswer());
        ASSERT_NO_FATAL_FAILURE(retypeKeptVin(typed));

        server.setFault(kDealPath, c.fault.only(1));
        alerts->shown.clear();
        EXPECT_TRUE(submit().startsWith(QStringLiteral("fail"))) << "the host hears the failure";
        server.clearFaults();
        ASSERT_EQ(alerts->shown.size(), 1) << "the salesperson is told of the recorded car and the failure";
        EXPECT_EQ(alerts->shown[0].alert.message,
                  DealUpload::kEarlierCarRecordedMessage.arg(recorded, typed) + QStringLiteral("。") + c.message);
        EXPECT_EQ(storedWithVin(recorded), 1) << "the recorded car stays as it is";
        EXPECT_EQ(storedWithVin(typed), 0);
        EXPECT_EQ(keptCount(), keptBefore + (c.keptAfter ? 1 : 0));
        clearPrompts();
    }
}
