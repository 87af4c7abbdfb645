#include "anomaly/HeldRequestCase.h"
#include "anomaly/KillTestFixture.h"
#include "data/net/UserInfo.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/store/TraceDB.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "support/BuildTree.h"
#include "support/WaitFor.h"

#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>

// An edit of a stored note made on a customer's page while the server holds its request, the
// app then killed with SIGKILL: the edit was queued before it went, so the next start of the
// same salesperson's files sends it again, and the server's note ends with the new words, once,
// whatever the held request became.

namespace {

const QString kOldWords = QStringLiteral("客户说下周再来看车");
const QString kNewWords = QStringLiteral("客户改约本周六上午到店");

class PageEditKill : public KillTestFixture, public testing::WithParamInterface<HeldCase> {
protected:
    void SetUp() override {
        KillTestFixture::SetUp();
        noteId = server.withData([this](FakeData& data) {
            const qint64 id = data.nextId();
            data.traces.append({id, customer.id, salesperson, QStringLiteral("王晓明"),
                                QDateTime::currentMSecsSinceEpoch() - 3600 * 1000, 3, 1, kOldWords});
            return id;
        });
    }

    void TearDown() override {
        Clock::setTimersDriven(false);
        Clock::setNow(std::nullopt);
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
    }

    // The customer's notes on the server that show `words`.
    qsizetype notesShowing(const QString& words) {
        return server.withData([this, &words](FakeData& data) {
            return std::count_if(data.traces.begin(), data.traces.end(), [this, &words](const FakeTrace& trace) {
                return trace.customerId == customer.id && trace.content == words;
            });
        });
    }

    QString serverWords() {
        return server.withData([this](FakeData& data) {
            return std::find_if(data.traces.cbegin(), data.traces.cend(),
                                [this](const FakeTrace& trace) { return trace.id == noteId; })
                ->content;
        });
    }

    // Starts the child, which edits the note on the page, and kills it once the server holds the
    // edit's request.
    void editAndKill() {
        QProcess child;
        startChild(child, BuildTree::path(QStringLiteral("page_edit_workload")),
                   {Paths::home(), QString::number(customer.id), customer.name, customer.phone,
                    QString::number(noteId), kNewWords});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(waitFor([&] { return server.heldCount("updatetracerecord") == 1; }))
            << "the page's edit never reached the server";
        child.kill(); // SIGKILL
        ASSERT_TRUE(child.waitForFinished());
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    }

    qint64 noteId = 0;
};

TEST_P(PageEditKill, TheNextStartLeavesTheNoteWithTheNewWordsOnce) {
    SCOPED_TRACE(GetParam().name);
    const Held held = GetParam().held;
    server.setFault("updatetracerecord",
                    (held == Held::ActedOnAtOnce ? FakeFault::hold() : FakeFault::actLate()).only(1));
    ASSERT_NO_FATAL_FAILURE(editAndKill());

    // From here the device's clock is the test's, starting at the moment of the kill.
    Clock::setNow(QDateTime::currentDateTime());
    Clock::setTimersDriven(true);
    if (held == Held::ActedOnLate) {
        Clock::advance(40);
        server.releaseHeld("updatetracerecord");
        ASSERT_TRUE(waitFor([&] { return serverWords() == kNewWords; }));
    } else {
        server.dropHeld("updatetracerecord");
    }
    EXPECT_EQ(serverWords(), held == Held::NeverActedOn ? kOldWords : kNewWords);

    // The app starts again on the same salesperson's files.
    signInThroughServer();
    // The worker here is the only one that runs passes.
    AsynQueueManagerStrategyA::shareInstance()->stopUploadTimer();
    ASSERT_TRUE(DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()));
    ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->Open(UserInfo::UserDirectory()));
    const auto queued = [] { return DBHelper::sharedInstance()->traceDB()->getAllData(); };
    ASSERT_EQ(queued().size(), 1) << "the edit was queued before its request went out";
    EXPECT_EQ(queued().first().ID, noteId) << "as an edit of the server's note";
    EXPECT_EQ(queued().first().content, kNewWords);

    AsynQueueManagerStrategyA worker;
    for (int pass = 0; pass < 3 && !queued().isEmpty(); ++pass) {
        PassEnds ends;
        worker.setDelegate(&ends);
        worker.startUploadTimer();
        ASSERT_TRUE(waitFor([&] { return ends.finished > 0; }));
        worker.stopUploadTimer();
    }
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(serverWords(), kNewWords);
    EXPECT_EQ(notesShowing(kNewWords), 1) << "the edit changed the note and made no other";
    EXPECT_EQ(notesShowing(kOldWords), 0);
}

INSTANTIATE_TEST_SUITE_P(HeldRequests, PageEditKill,
                         heldRequestCases(), heldCaseName);

} // namespace
