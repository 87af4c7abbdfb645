// The process the look-up kill test starts and kills: with the device's clock standing at NOW,
// the salesperson's session kept on HOME is taken up (or they sign in through the API server the
// settings name, ZELVARO_CONFIG, with the account in ZELVARO_CRASH_ACCOUNT as "phone password"),
// the upload worker makes one pass over what
// waits, and then a call to the customer goes out as a page sends it; the process ends once that
// call is answered.
//
//   look_up_pass_workload HOME NOW CID NAME PHONE
//
// ZELVARO_KILL_AT ("before" or "after", a tab, a fragment of SQL, a tab, n) names the moment the
// process kills itself with SIGKILL: as the n-th statement on the salesperson's file whose SQL
// holds that fragment starts, or once the transaction that statement ran in is committed. So the
// kill falls between two writes the stores made, whatever the threads were doing. Before the
// call is made it prints "calling T", T the call's time.

#include "ChildSession.h"
#include "customers/CustomerBookEntity.h"
#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserInfo.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "data/sync/SyncNotifications.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>

#include <unistd.h>

namespace {

constexpr qint64 kCallMadeSecondsBefore = 5;

struct KillPoint {
    bool afterCommit = false;
    QByteArray sql;
    int nth = 0;
    int seen = 0;
    bool armed = false;
};

KillPoint killPoint;

[[noreturn]] void die() {
    ::kill(::getpid(), SIGKILL);
    std::abort();
}

// Runs on the file's own thread, for every statement it starts and ends.
int onStatement(unsigned event, void* connection, void*, void* sql) {
    if (event == SQLITE_TRACE_STMT && !killPoint.sql.isEmpty() &&
        QByteArrayView(static_cast<const char*>(sql)).contains(killPoint.sql) && ++killPoint.seen == killPoint.nth) {
        if (!killPoint.afterCommit)
            die();
        killPoint.armed = true;
    }
    if (event == SQLITE_TRACE_PROFILE && killPoint.armed && sqlite3_get_autocommit(static_cast<sqlite3*>(connection)))
        die();
    return 0;
}

void readKillPoint() {
    const QList<QByteArray> parts = qgetenv("ZELVARO_KILL_AT").split('\t');
    if (parts.size() != 3)
        return;
    killPoint.afterCommit = parts[0] == "after";
    killPoint.sql = parts[1];
    killPoint.nth = parts[2].toInt();
}

using ChildSession::runUntil;

// Signs in unless the session the home keeps is still there: a process started again asks the
// server nothing before its first pass, so the first of the server's answers it sees is the
// pass's own.
bool signIn() {
    return ChildSession::signIn(true);
}

struct PassEnds : QObject, AsynQueueManagerStrategyADelegate {
    void notifyAsynQueueStart() override {}
    void notifyAsynQueueFinish() override { finished = true; }
    bool finished = false;
};

void report(const QByteArray& line) {
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 6) {
        std::fprintf(stderr, "usage: look_up_pass_workload HOME NOW CID NAME PHONE\n");
        return 2;
    }
    Paths::setHome(QString::fromLocal8Bit(argv[1]));
    const qint64 now = QByteArray(argv[2]).toLongLong();
    Clock::setNow(QDateTime::fromSecsSinceEpoch(now));
    readKillPoint();
    if (!signIn()) {
        std::fprintf(stderr, "cannot sign in\n");
        return 1;
    }
    DBHelper::sharedInstance()->database()->inDatabase([](SQLite::Database& database) {
        sqlite3_trace_v2(database.getHandle(), SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, onStatement,
                         database.getHandle());
    });

    AsynQueueManagerStrategyA worker;
    PassEnds ends;
    worker.setDelegate(&ends);
    worker.startUploadTimer();
    runUntil([&] { return ends.finished; });
    worker.stopUploadTimer();

    ContactInfoData call;
    call.sid = *UserInfo::User()->userId;
    call.cid = QByteArray(argv[3]).toLongLong();
    call.time = now - kCallMadeSecondsBefore;
    report("calling " + QByteArray::number(call.time));
    call.contacttime = call.time;
    call.contacttype = 1;
    call.name = QString::fromUtf8(argv[4]);
    call.phone = QString::fromUtf8(argv[5]);
    CustomerBookEntity entry;
    entry.cid = call.cid;
    entry.name = call.name;
    entry.phone = call.phone;
    bool answered = false;
    NotificationCenter::defaultCenter().addObserver(&ends, kUploadRightNowSuccessNotification,
                                                    [&answered](const auto&) { answered = true; });
    worker.uploadContactInfoRightNow(call, entry);
    runUntil([&] { return answered; });
    // The removal of its row is queued on the file behind the answer: let it run.
    DBHelper::sharedInstance()->contactQueueDB()->isHaveData();
    report("done");
    return 0;
}
