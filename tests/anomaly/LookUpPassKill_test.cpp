#include "anomaly/KillTestFixture.h"
#include "data/net/ServerClock.h"
#include "data/net/UserInfo.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "data/sync/ServerCopyFinder.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "support/BuildTree.h"
#include "support/WaitFor.h"

#include <QDateTime>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

// Calls whose answers were lost wait to be looked up on their customer's timeline. The pass that
// looks them up, and a call a page makes after it, are killed right after one of the writes they
// make (child/LookUpPassWorkload.cpp kills itself there); the app then starts again on the same
// files and settles what waits. Whatever the moment, no call is lost, and none is stored twice
// unless no device could tell which of several uploads of one span left the copies.

namespace {

constexpr qint64 kSecondMs = 1000;
// The pass runs when the server can no longer act on the calls, the restart a little later.
constexpr qint64 kPassAfterCalls = ServerCopyFinder::kLate + 100;
constexpr qint64 kRestartAfterPass = 100;

// One call from the customer's page whose answer never came: made `secondsBefore` seconds before
// the calls went out, and acted on by the server or not.
struct LostCall {
    qint64 secondsBefore = 0;
    bool actedOn = false;
};

// The calls, and the server's clock against the device's: as the calls went out it agreed; it
// then stands `whileActingMs` off until the restart (the server acts on the calls that way, and
// the pass sees it so), and `atRestartMs` off from the restart on.
struct History {
    QList<LostCall> calls;
    qint64 whileActingMs = 0;
    qint64 atRestartMs = 0;
    // Whether every call ends on the server exactly once, or (several uploads of one span having
    // left fewer copies than there were uploads) some may go twice, as no device can tell which
    // of them is missing.
    bool exactlyOnce = true;
};

// One call the server never acted on, one it stored, made long after it (farther than the
// stamps may lie off the Date, placed by no copy yet): the pass disproves the first and sends it
// again, and finds the second.
const History kApart{{{6000, false}, {1500, true}}, 0, 0, true};
// The server's clock stepped back a minute, unseen, as the calls went out, so their copies lie
// a minute before the calls; the pass sees that step first in the timeline's own answer. By the
// restart the server's clock stands five minutes ahead. Four calls, the two newest stored: the
// pass disproves the oldest one's upload, made long before the others, while the copies could
// still be the next one's.
const History kSteppedBack{{{6700, false}, {3000, false}, {2900, true}, {2800, true}}, -60 * kSecondMs,
                           300 * kSecondMs, false};

// Where the workload kills itself: as the `nth` statement holding `sql` starts, or after the
// transaction it ran in was committed.
struct KillPoint {
    const char* when;
    const char* sql;
    int nth;
};

struct Case {
    const char* name;
    const History* history;
    KillPoint kill;
};

void PrintTo(const Case& row, std::ostream* out) {
    *out << row.name;
}

class LookUpPassKill : public KillTestFixture, public testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        KillTestFixture::SetUp();
        // What an earlier case saw of the server's clock is no part of this one's history.
        ServerClock::reset();
        // The customer's timeline holds this device's calls alone.
        server.withData([this](FakeData& data) {
            data.contacts.removeIf([this](const FakeContact& contact) { return contact.customerId == customer.id; });
        });
    }

    void TearDown() override {
        Clock::setTimersDriven(false);
        Clock::setNow(std::nullopt);
        server.withData([](FakeData& data) { data.clockOffsetMs = 0; });
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
    }

    static void standAt(qint64 seconds) { Clock::setNow(QDateTime::fromSecsSinceEpoch(seconds)); }
    void serverClockOff(qint64 ms) {
        server.withData([ms](FakeData& data) { data.clockOffsetMs = ms; });
    }

    static ContactQueueDB::Records queued() { return DBHelper::sharedInstance()->contactQueueDB()->getAllContactData(); }

    // Makes the calls from the customer's page at `sentAt`; the server drops each connection,
    // after acting on the call or not, so every call waits marked as possibly on the server.
    void makeCallsWithAnswersLost(const History& history, qint64 sentAt) {
        signInThroughServer();
        ASSERT_TRUE(UserInfo::createUserDirectory());
        ASSERT_TRUE(DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()));
        ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->Open(UserInfo::UserDirectory()));
        QHash<qint64, bool> actedOn;
        for (const LostCall& call : history.calls)
            actedOn.insert(sentAt - call.secondsBefore, call.actedOn);
        server.planFaults("handleorder", [actedOn](const FakeRequest& request) {
            const qint64 made = request.signedAt().value_or(0) - request.integerParam("interval");
            return actedOn.value(made) ? FakeFault::actThenDrop() : FakeFault::dropConnection();
        });
        // The device saw the server's clock as the salesperson signed in; the step comes unseen.
        serverClockOff(history.whileActingMs);
        AsynQueueManagerStrategyA worker;
        for (const LostCall& call : history.calls) {
            ContactInfoData record;
            record.sid = salesperson;
            record.cid = customer.id;
            record.time = sentAt - call.secondsBefore;
            record.contacttime = record.time;
            record.contacttype = 1;
            record.name = customer.name;
            record.phone = customer.phone;
            CustomerBookEntity entry;
            entry.cid = customer.id;
            entry.name = customer.name;
            entry.phone = customer.phone;
            worker.uploadContactInfoRightNow(record, entry);
        }
        ASSERT_TRUE(waitFor([&] {
            const ContactQueueDB::Records rows = queued();
            return rows.size() == history.calls.size() &&
                   std::all_of(rows.cbegin(), rows.cend(), [](const ContactInfoData& row) { return row.sentUnanswered; });
        })) << "every call waits, marked as possibly on the server";
        server.clearFaults();
        AsynQueueManagerStrategyA::shareInstance()->stopUploadTimer();
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
    }

    // Runs the workload at `now` until it kills itself; the time of the page's call, when it had
    // begun to make it.
    std::optional<qint64> passKilledAt(const KillPoint& kill, qint64 now) {
        QProcess child;
        startChild(child, BuildTree::path(QStringLiteral("look_up_pass_workload")),
                   {Paths::home(), QString::number(now), QString::number(customer.id), customer.name,
                    customer.phone},
                   {{QStringLiteral("ZELVARO_KILL_AT"),
                     QStringLiteral("%1\t%2\t%3").arg(kill.when, kill.sql).arg(kill.nth)}});
        EXPECT_TRUE(child.waitForStarted());
        EXPECT_TRUE(waitFor([&] { return child.state() == QProcess::NotRunning; })) << "the workload hangs";
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "the workload never reached its kill point";
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            if (line.startsWith("calling "))
                return line.sliced(8).toLongLong();
        }
        return std::nullopt;
    }

    // The app starts again on the same files and runs passes, the clock moved past the time the
    // server may still act on what they send, until nothing waits.
    void restartAndSettle() {
        // A new process knows of the server's clock only what the files kept.
        ServerClock::reset();
        signInThroughServer();
        AsynQueueManagerStrategyA::shareInstance()->stopUploadTimer();
        ASSERT_TRUE(DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()));
        ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->Open(UserInfo::UserDirectory()));
        Clock::setTimersDriven(true);
        AsynQueueManagerStrategyA worker;
        for (int pass = 0; pass < 4 && !queued().isEmpty(); ++pass) {
            if (pass > 0)
                Clock::advance(double(ServerCopyFinder::kLate + ServerCopyFinder::kSecondsSlack + 1));
            PassEnds ends;
            worker.setDelegate(&ends);
            worker.startUploadTimer();
            ASSERT_TRUE(waitFor([&] { return ends.finished > 0; }));
            worker.stopUploadTimer();
        }
        EXPECT_TRUE(queued().isEmpty()) << "nothing waits once the passes are done";
    }

    // The server's copies of the salesperson's calls to the customer, by the device's record time.
    QHash<qint64, int> copiesByCall() {
        return server.withData([this](FakeData& data) {
            QHash<qint64, int> copies;
            for (const FakeContact& contact : data.contacts) {
                if (contact.customerId == customer.id && contact.type == 1 && contact.sourceSalesId == salesperson)
                    ++copies[contact.deviceRecordTimeMs / kSecondMs];
            }
            return copies;
        });
    }

};

TEST_P(LookUpPassKill, NoCallIsLostAndNoneStoredTwiceThatCouldBeTold) {
    const History& history = *GetParam().history;
    const qint64 callsSent = QDateTime::currentSecsSinceEpoch();
    standAt(callsSent);
    ASSERT_NO_FATAL_FAILURE(makeCallsWithAnswersLost(history, callsSent));

    const qint64 passAt = callsSent + kPassAfterCalls;
    standAt(passAt);
    const std::optional<qint64> pageCall = passKilledAt(GetParam().kill, passAt);
    ASSERT_FALSE(testing::Test::HasFailure());

    standAt(passAt + kRestartAfterPass);
    serverClockOff(history.atRestartMs);
    ASSERT_NO_FATAL_FAILURE(restartAndSettle());

    QList<qint64> calls;
    for (const LostCall& call : history.calls)
        calls.append(callsSent - call.secondsBefore);
    if (pageCall)
        calls.append(*pageCall);
    const QHash<qint64, int> copies = copiesByCall();
    for (const qint64 call : calls) {
        EXPECT_GE(copies.value(call), 1) << "the call of " << call << " was lost";
        EXPECT_LE(copies.value(call), history.exactlyOnce ? 1 : 2) << "the call of " << call << " stored too often";
    }
    EXPECT_EQ(copies.size(), calls.size()) << "a copy of no call made";
}

INSTANTIATE_TEST_SUITE_P(
    KillPoints, LookUpPassKill,
    testing::Values(Case{"QueueRead", &kApart, {"after", "FROM ContactQueueDB ORDER BY", 1}},
                    Case{"TimelineAnswered", &kApart, {"before", "FROM UploadLedger WHERE cid", 1}},
                    Case{"LedgerRead", &kApart, {"after", "FROM UploadLedger WHERE cid", 1}},
                    Case{"Weighed", &kApart, {"before", "AND outcome = ?", 1}},
                    Case{"Disproven", &kApart, {"after", "AND outcome = ?", 1}},
                    Case{"ResendWritten", &kApart, {"after", "INSERT INTO UploadLedgerSend", 1}},
                    Case{"ResendAnswered", &kApart, {"after", "answeredat = ?", 1}},
                    Case{"ResentRowRemoved", &kApart, {"after", "DELETE FROM ContactQueueDB", 2}},
                    Case{"FoundAmidItsVerdicts", &kApart, {"before", "SET found = 1", 1}},
                    Case{"Found", &kApart, {"after", "SET found = 1", 1}},
                    Case{"FoundRowRemoved", &kApart, {"after", "DELETE FROM ContactQueueDB", 1}},
                    Case{"PageCallQueued", &kApart, {"after", "insert into ContactQueueDB", 1}},
                    Case{"PageCallWritten", &kApart, {"after", "INSERT INTO UploadLedgerSend", 2}},
                    Case{"PageCallAnswered", &kApart, {"after", "answeredat = ?", 2}},
                    Case{"DisprovenAfterAStepSeenOnlyByTheLookUp", &kSteppedBack, {"after", "AND outcome = ?", 1}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
