// The process the crash tests kill. It runs one store workload on the home it is given and
// prints one flushed line per step the stores confirmed, so the parent knows what had been
// stored when the process died.
//
//   crash_workload HOME WORKLOAD FIRST_MARKER CRASH_AFTER
//
// WORKLOAD is "queue", "signout" (the queue with a sign-out halfway), "upload" (the upload
// worker against an API server), "book" or "reminders"; FIRST_MARKER numbers this run's records; the
// process kills itself with SIGKILL on reaching crash point CRASH_AFTER (0: never; -1: right
// after the workload's last store). Crash
// points are SQLite's progress callbacks (every few virtual-machine steps of a statement),
// its file writes, truncations and deletions (so also inside commits), and the workload's own
// steps between store calls. On a run that
// is not killed the last line is "ticks N", the number of crash points it passed.

#include "calendar/CalendarEventData.h"
#include "calendar/NoticeOffset.h"
#include "customers/CustomerBookEntity.h"
#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserDefaultOperation.h"
#include "data/net/UserInfo.h"
#include "data/store/CalendarQueueDB.h"
#include "data/store/ContactQueueDB.h"
#include "data/store/CustomerBookDB.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/store/TraceDB.h"
#include "data/sync/AsynQueueManagerStrategyA.h"
#include "data/sync/ServerCopyFinder.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>

#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

constexpr int kProgressStride = 200;
constexpr qint64 kQueueRecords = 40;
constexpr qint64 kBookCustomers = 20000;
constexpr qint64 kReminders = 30;
constexpr qint64 kUploadRecords = 10;
// How far the clock moves on between two upload runs, the test's server's clock with it.
constexpr qint64 kUploadRunSeconds = ServerCopyFinder::kLate + ServerCopyFinder::kSecondsSlack + 60;
constexpr qint64 kSellerID = 7;

std::atomic<qint64> ticks{0};
qint64 crashAfter = 0;

void crashPoint() {
    if (++ticks == crashAfter) {
        ::kill(::getpid(), SIGKILL);
    }
}

// The step right after the workload's last store, a point the drawn ones rarely hit: the
// process dies there when CRASH_AFTER is -1.
void lastStoreMade() {
    if (crashAfter < 0) {
        ::kill(::getpid(), SIGKILL);
    }
    crashPoint();
}

int onProgress(void*) {
    crashPoint();
    return 0;
}

// SQLite's own file calls become crash points too, so a kill lands between the writes of a
// commit: before any page reaches the file, amid the pages, or before the journal goes.
// The unix file layer lets its system calls be replaced for exactly this.
sqlite3_syscall_ptr realWrite = nullptr;
sqlite3_syscall_ptr realPwrite = nullptr;
sqlite3_syscall_ptr realPwrite64 = nullptr;
sqlite3_syscall_ptr realFtruncate = nullptr;
sqlite3_syscall_ptr realUnlink = nullptr;

ssize_t crashingWrite(int file, const void* bytes, size_t count) {
    crashPoint();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(realWrite)(file, bytes, count);
}

ssize_t crashingPwrite(int file, const void* bytes, size_t count, off_t offset) {
    crashPoint();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(realPwrite)(file, bytes, count, offset);
}

ssize_t crashingPwrite64(int file, const void* bytes, size_t count, off_t offset) {
    crashPoint();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(realPwrite64)(file, bytes, count, offset);
}

int crashingFtruncate(int file, off_t length) {
    crashPoint();
    return reinterpret_cast<int (*)(int, off_t)>(realFtruncate)(file, length);
}

int crashingUnlink(const char* path) {
    crashPoint();
    return reinterpret_cast<int (*)(const char*)>(realUnlink)(path);
}

void replace(sqlite3_vfs* files, const char* name, sqlite3_syscall_ptr& real, sqlite3_syscall_ptr crashing) {
    real = files->xGetSystemCall(files, name);
    if (real) {
        files->xSetSystemCall(files, name, crashing);
    }
}

// Before any file is opened: the replacement is not safe while SQLite works.
void crashInFileCalls() {
    sqlite3_vfs* files = sqlite3_vfs_find(nullptr);
    replace(files, "write", realWrite, reinterpret_cast<sqlite3_syscall_ptr>(crashingWrite));
    replace(files, "pwrite", realPwrite, reinterpret_cast<sqlite3_syscall_ptr>(crashingPwrite));
    replace(files, "pwrite64", realPwrite64, reinterpret_cast<sqlite3_syscall_ptr>(crashingPwrite64));
    replace(files, "ftruncate", realFtruncate, reinterpret_cast<sqlite3_syscall_ptr>(crashingFtruncate));
    replace(files, "unlink", realUnlink, reinterpret_cast<sqlite3_syscall_ptr>(crashingUnlink));
}

void report(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// A killed process loses nothing it handed to the system, only what it had not written yet;
// waiting for the disk at every commit would only slow the runs down, so they skip it.
void watch(const std::shared_ptr<DatabaseQueue>& queue) {
    queue->inDatabase([](SQLite::Database& database) {
        database.exec("PRAGMA synchronous = OFF");
        sqlite3_progress_handler(database.getHandle(), kProgressStride, onProgress, nullptr);
    });
}

// Sends what waits, as the upload worker does: a record the server accepted is deleted by
// its own row; a crash between the two leaves it queued for the next pass.
void uploadPass() {
    const auto contacts = DBHelper::sharedInstance()->contactQueueDB();
    for (const ContactInfoData& record : contacts->getAllContactData()) {
        report(QStringLiteral("accepted contact %1").arg(record.time));
        crashPoint();
        contacts->deleteContactData(*record.ID);
    }
    const auto notes = DBHelper::sharedInstance()->traceDB();
    for (const TraceDetailEntity& note : notes->getAllData()) {
        report(QStringLiteral("accepted trace %1").arg(note.time));
        crashPoint();
        notes->deleteDataWithID(*note.queueRowID);
    }
}

bool signIn() {
    MUserInfo user;
    user.userId = kSellerID;
    user.userPhone = QStringLiteral("13800000007");
    UserInfo::setUser(user);
    UserDefaultOperation::saveUserToken(QStringLiteral("session-7"));
    if (!UserInfo::createUserDirectory() || !DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()) ||
        !DBHelperCustomerBook::sharedInstance()->Open(UserInfo::UserDirectory())) {
        return false;
    }
    watch(DBHelper::sharedInstance()->database());
    watch(DBHelperCustomerBook::sharedInstance()->database());
    return true;
}

// What sign-out does to the files: the session goes, both files are closed.
void signOut() {
    UserInfo::setUser(std::nullopt);
    UserDefaultOperation::saveUserToken(QString());
    DBHelper::sharedInstance()->Close();
    DBHelperCustomerBook::sharedInstance()->Close();
}

// Records queued with upload passes between them; with `signOutHalfway` the salesperson
// signs out halfway and back in, and the rest is queued in the reopened files.
void queueWorkload(qint64 first, bool signOutHalfway) {
    uploadPass();
    for (qint64 marker = first; marker < first + kQueueRecords; ++marker) {
        ContactInfoData record;
        record.sid = kSellerID;
        record.cid = marker;
        record.time = marker;
        record.contacttime = marker;
        record.name = QStringLiteral("星驰客户%1").arg(marker);
        record.phone = QStringLiteral("139%1").arg(marker, 8, 10, QLatin1Char('0'));
        if (DBHelper::sharedInstance()->contactQueueDB()->insertContactData(record) >= 0) {
            report(QStringLiteral("stored contact %1").arg(marker));
        }
        crashPoint();
        TraceDetailEntity note;
        note.salesID = kSellerID;
        note.customerID = marker;
        note.time = marker;
        note.name = QStringLiteral("销售");
        note.customerName = record.name;
        note.content = QStringLiteral("岳川试驾回访");
        if (DBHelper::sharedInstance()->traceDB()->insertData(note) >= 0) {
            report(QStringLiteral("stored trace %1").arg(marker));
        }
        marker + 1 < first + kQueueRecords ? crashPoint() : lastStoreMade();
        if ((marker - first) % 10 == 9) {
            uploadPass();
        }
        if (signOutHalfway && marker - first == kQueueRecords / 2) {
            signOut();
            crashPoint();
            if (!signIn()) {
                std::exit(1);
            }
        }
    }
}

// Signs in through the API server the settings name (ZELVARO_CONFIG), with the account in
// ZELVARO_CRASH_ACCOUNT ("phone password"), unless the stored session is still there.
bool signInThroughServer() {
    if (!UserInfo::isLogin()) {
        const QStringList account = qEnvironmentVariable("ZELVARO_CRASH_ACCOUNT").split(u' ');
        bool answered = false;
        RKSHttpRequestLogin::loginWithPhone(
            account.value(0), account.value(1), [&](const MUserInfo&) { answered = true; },
            [&](const QString&) { answered = true; });
        while (!answered) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    if (!UserInfo::isLogin() || !UserInfo::createUserDirectory() ||
        !DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()) ||
        !DBHelperCustomerBook::sharedInstance()->Open(UserInfo::UserDirectory())) {
        return false;
    }
    watch(DBHelper::sharedInstance()->database());
    watch(DBHelperCustomerBook::sharedInstance()->database());
    return true;
}

// Calls made offline, queued as the upload worker queues them, one per customer of
// ZELVARO_CRASH_CIDS from the run's own place in it; then the worker's pass sends what waits
// to the server, which deletes each accepted record.
void uploadWorkload(qint64 first) {
    const QStringList cids = qEnvironmentVariable("ZELVARO_CRASH_CIDS").split(u',');
    const qint64 start = first / 1000 * kUploadRecords; // the run's thousand picks its slice
    const auto contacts = DBHelper::sharedInstance()->contactQueueDB();
    // Each run stands one step of the clock later than the one before, and the server keeps the
    // same clock: what a killed run sent can no longer be acted on when the next run looks.
    Clock::setNow(QDateTime::currentDateTimeUtc().addSecs(first / 1000 * kUploadRunSeconds));
    const qint64 now = Clock::currentMSecs() / 1000;
    for (qint64 index = start; index < start + kUploadRecords && index < cids.size(); ++index) {
        ContactInfoData record;
        record.sid = *UserInfo::User()->userId;
        record.cid = cids[index].toLongLong();
        record.time = now - index;
        record.contacttime = record.time;
        record.contacttype = 1;
        record.name = QStringLiteral("华岳客户");
        record.phone = QStringLiteral("13900000001");
        if (contacts->insertContactData(record) >= 0) {
            report(QStringLiteral("stored contact %1").arg(record.cid));
        }
        crashPoint();
    }
    AsynQueueManagerStrategyA worker;
    worker.circleUploadContactedInfo();
    while (worker.isUploading()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The deletes of the accepted records are queued on the file: let them run.
    contacts->isHaveData();
    lastStoreMade();
}

// A complete download of the whole book, tagged with its generation, then its update time,
// in the download's order.
void bookWorkload(qint64 generation) {
    report(QStringLiteral("found time %1").arg(UserInfo::lastUpdateTimeMilliseconds().value_or(0)));
    CustomerBookDB::Customers customers;
    customers.reserve(kBookCustomers);
    for (qint64 cid = 1; cid <= kBookCustomers; ++cid) {
        CustomerBookEntity customer;
        customer.cid = cid;
        customer.name = QStringLiteral("北辰客户%1").arg(cid);
        customer.phone = QStringLiteral("138%1").arg(cid, 8, 10, QLatin1Char('0'));
        customer.lasttracerecord = QString::number(generation);
        customer.lastupdatetime = generation;
        customer.contacttime = generation;
        customers.append(customer);
    }
    if (DBHelperCustomerBook::sharedInstance()->customerBookDB()->writeDownloadedChanges(true, customers, {})) {
        report(QStringLiteral("stored book %1").arg(generation));
    }
    lastStoreMade();
    UserInfo::setLastUpdateTime(generation);
    report(QStringLiteral("stored time %1").arg(generation));
}

void remindersWorkload(qint64 first) {
    const auto reminders = DBHelper::sharedInstance()->calendarQueueDB();
    // What sign-in does for a returning user.
    reminders->regisAllEvent();
    for (qint64 client = first; client < first + kReminders; ++client) {
        CalendarEventData event;
        event.sellerID = kSellerID;
        event.clientID = client;
        event.name = QStringLiteral("凌云客户");
        event.event = QStringLiteral("试驾");
        event.event_self_define = event.event;
        event.time = QStringLiteral("2099-03-01 10:00");
        event.timeoffset = QStringLiteral("提前1小时");
        event.timefinal = NoticeOffset::finalTime(NoticeOffset::dateOfMinuteText(event.time), event.timeoffset);
        event.timeYMD = event.time.left(10);
        const qint64 id = reminders->addEventAndNotify(event);
        client + 1 < first + kReminders ? crashPoint() : lastStoreMade();
        if (id >= 0) {
            report(QStringLiteral("stored reminder %1").arg(id));
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: crash_workload HOME WORKLOAD FIRST_MARKER CRASH_AFTER\n");
        return 2;
    }
    Paths::setHome(QString::fromLocal8Bit(argv[1]));
    const QString workload = QString::fromLocal8Bit(argv[2]);
    const qint64 first = QByteArray(argv[3]).toLongLong();
    crashAfter = QByteArray(argv[4]).toLongLong();
    crashInFileCalls();

    if (!(workload == u"upload" ? signInThroughServer() : signIn())) {
        std::fprintf(stderr, "cannot open the user's databases\n");
        return 1;
    }

    if (workload == u"queue" || workload == u"signout") {
        queueWorkload(first, workload == u"signout");
    } else if (workload == u"upload") {
        uploadWorkload(first);
    } else if (workload == u"book") {
        bookWorkload(first);
    } else if (workload == u"reminders") {
        remindersWorkload(first);
    } else {
        std::fprintf(stderr, "unknown workload\n");
        return 2;
    }
    if (workload != u"upload") {
        signOut();
    }
    report(QStringLiteral("ticks %1").arg(ticks.load()));
    return 0;
}
