#include "calendar/ReminderNotification.h"
#include "data/sync/ServerCopyFinder.h"
#include "platform/foundation/Paths.h"
#include "platform/services/LocalNotification.h"
#include "fakeserver/FakeServer.h"
#include "support/BuildTree.h"
#include "support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

// Kills per workload: each is a restart on the same home, so this bounds the family's time.
constexpr int kKills = 50;
constexpr int kAfterLastStore = 2;
constexpr qint64 kBookCustomers = 20000;
const QString kUserPhone = QStringLiteral("13800000007");

// The lines the workload printed: kind ("stored", "accepted", ...), what, and its number.
struct Line {
    QString kind;
    QString what;
    qint64 number = 0;
};

struct ChildRun {
    bool killed = false;
    QList<Line> lines;
    qint64 ticks = 0; // the crash points a run that was not killed passed
};

QSet<qint64> column(const QString& path, const char* select) {
    SQLite::Database database(path.toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Statement query(database, select);
    QSet<qint64> values;
    while (query.executeStep()) {
        values.insert(query.getColumn(0).getInt64());
    }
    return values;
}

// Runs the crash workload on a home, kills it at chosen crash points, restarts it on the same
// home and checks what it finds after every kill. The crash points are drawn from a fixed seed
// over the whole length of a run, measured by one run that is not killed.
class CrashRecovery : public testing::Test {
public:
    ChildRun run(const QString& home, const QString& workload, qint64 first, qint64 crashAfter) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(BuildTree::path(QStringLiteral("crash_workload")),
                    {home, workload, QString::number(first), QString::number(crashAfter)});
        EXPECT_TRUE(child.waitForFinished(kWorkWaitMs)) << "the workload did not end";
        ChildRun result;
        result.killed = child.exitStatus() == QProcess::CrashExit;
        if (!result.killed) {
            EXPECT_EQ(child.exitCode(), 0);
        }
        for (const QByteArray& text : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> words = text.split(' ');
            if (words.size() == 2 && words[0] == "ticks") {
                result.ticks = words[1].toLongLong();
            } else if (words.size() == 3) {
                result.lines.append({QString::fromUtf8(words[0]), QString::fromUtf8(words[1]), words[2].toLongLong()});
            }
        }
        return result;
    }

    // A file in the folder of the one user who signed in on the home.
    static QString userFile(const QString& name) {
        const QDir documents(Paths::documentsDirectory());
        const QStringList users = documents.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return documents.filePath(users.value(0, kUserPhone) + "/" + name);
    }

    static void expectIntact(const QString& path) {
        ASSERT_TRUE(QFile::exists(path)) << qPrintable(path);
        SQLite::Database database(path.toStdString(), SQLite::OPEN_READWRITE);
        EXPECT_EQ(database.execAndGet("PRAGMA integrity_check").getString(), "ok") << qPrintable(path);
    }

    // Kills the workload kKills times, then lets it run to its end once; `check` looks at the
    // home after every run, given every line printed so far.
    template <typename Check> void killRepeatedly(const QString& workload, quint64 seed, Check check) {
        // Measured on a home that earlier runs have filled and emptied, as every restart after
        // a kill finds it; the first two runs on a new file take other paths through its pages.
        QTemporaryDir scratch;
        // Their records are numbered after those of the kills.
        run(scratch.path(), workload, (kKills + 2) * 1000, 0);
        run(scratch.path(), workload, (kKills + 3) * 1000, 0);
        const ChildRun measured = run(scratch.path(), workload, (kKills + 4) * 1000, 0);
        ASSERT_FALSE(measured.killed);
        ASSERT_GT(measured.ticks, 0);
        std::mt19937_64 random(seed);
        std::uniform_int_distribution<qint64> crashPoint(1, measured.ticks);
        QList<Line> lines;
        for (int kill = 0; kill <= kKills; ++kill) {
            // The drawn points rarely land right after a run's last store; a few kills go there.
            const qint64 crashAfter = kill < kKills - kAfterLastStore ? crashPoint(random) : kill < kKills ? -1 : 0;
            SCOPED_TRACE(qPrintable(QStringLiteral("workload %1, seed %2, run %3, crash point %4 of %5")
                                        .arg(workload).arg(seed).arg(kill).arg(crashAfter).arg(measured.ticks)));
            // Each run numbers its records from its own thousand.
            const qint64 first = (kill + 1) * 1000;
            const ChildRun child = run(Paths::home(), workload, first, crashAfter);
            killed_ += child.killed ? 1 : 0;
            lines.append(child.lines);
            expectIntact(userFile(QStringLiteral("rksDB.db")));
            expectIntact(userFile(QStringLiteral("CustomerBookDB.db")));
            check(lines, child, first);
            if (testing::Test::HasFailure()) {
                return;
            }
        }
        EXPECT_GE(killed_, kKills * 9 / 10) << "most crash points fall inside a run";
        qsizetype confirmed = 0;
        for (const Line& line : lines) {
            confirmed += line.kind == u"stored" ? 1 : 0;
        }
        std::printf("crash figures: %s, seed %llu, %d kills, %lld confirmed stores checked\n", qPrintable(workload),
                    static_cast<unsigned long long>(seed), killed_, static_cast<long long>(confirmed));
    }

    static QHash<qint64, int> counted(const QList<Line>& lines, const char* kind, const char* what) {
        QHash<qint64, int> counts;
        for (const Line& line : lines) {
            if (line.kind == QLatin1String(kind) && line.what == QLatin1String(what)) {
                ++counts[line.number];
            }
        }
        return counts;
    }

private:
    int killed_ = 0;
};

// Every record confirmed as queued is still queued or was accepted, none was sent more than
// twice, and a run to its end leaves nothing queued. `mostSent` keeps the largest send count.
void checkQueue(const QList<Line>& lines, const ChildRun& child, int& mostSent) {
    for (const char* what : {"contact", "trace"}) {
        const char* select = QLatin1String(what) == QLatin1String("contact") ? "select time from ContactQueueDB"
                                                                              : "select time from TraceDB";
        const QSet<qint64> queued = column(CrashRecovery::userFile(QStringLiteral("rksDB.db")), select);
        const QHash<qint64, int> accepted = CrashRecovery::counted(lines, "accepted", what);
        for (const qint64 marker : CrashRecovery::counted(lines, "stored", what).keys()) {
            EXPECT_TRUE(queued.contains(marker) || accepted.contains(marker)) << what << " " << marker << " lost";
        }
        for (auto sent = accepted.cbegin(); sent != accepted.cend(); ++sent) {
            EXPECT_LE(sent.value(), 2) << what << " " << sent.key() << " sent too often";
            mostSent = std::max(mostSent, sent.value());
        }
        if (!child.killed) {
            EXPECT_TRUE(queued.isEmpty()) << "a run to its end sends everything";
        }
    }
}

TEST_F(CrashRecovery, QueuedRecordsAreKeptOrSentAndSentAtMostTwice) {
    int mostSent = 0;
    killRepeatedly(QStringLiteral("queue"), 20261214, [&mostSent](const QList<Line>& lines, const ChildRun& child,
                                                                 qint64) { checkQueue(lines, child, mostSent); });
    std::printf("crash figures: queue, largest number of sends of one record %d\n", mostSent);
}

TEST_F(CrashRecovery, ASignOutAmidTheQueueLosesNothing) {
    int mostSent = 0;
    killRepeatedly(QStringLiteral("signout"), 20261217, [&mostSent](const QList<Line>& lines, const ChildRun& child,
                                                                   qint64) { checkQueue(lines, child, mostSent); });
    std::printf("crash figures: signout, largest number of sends of one record %d\n", mostSent);
}

// How far the clock moves on between two upload runs (as the workload has it).
constexpr qint64 kUploadRunSeconds = ServerCopyFinder::kLate + ServerCopyFinder::kSecondsSlack + 60;

// The upload workload against the fake API server, which counts what it was sent.
class CrashRecoveryAgainstServer : public CrashRecovery {
protected:
    CrashRecoveryAgainstServer() : server(FakeData::generated(kCustomers)) {}

    void SetUp() override {
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(config.open());
        config.write(QStringLiteral("[api]\nbaseUrl=%1\n").arg(server.baseUrl()).toUtf8());
        config.flush();
        const QList<qint64> customers = server.withData([](FakeData& data) {
            const qint64 seller = data.users.first().id;
            QList<qint64> ids;
            for (const FakeCustomer& customer : data.customers) {
                if (customer.salesId == seller) {
                    ids.append(customer.id);
                }
            }
            return ids;
        });
        // Ten for each run, the measuring ones after the kills included.
        ASSERT_GE(customers.size(), (kKills + 5) * 10);
        QStringList cids;
        for (const qint64 id : customers) {
            cids.append(QString::number(id));
        }
        qputenv("ZELVARO_CONFIG", config.fileName().toLocal8Bit());
        qputenv("ZELVARO_CRASH_ACCOUNT", (FakeData::kDemoPhone + " " + FakeData::kDemoPassword).toUtf8());
        qputenv("ZELVARO_CRASH_CIDS", cids.join(u',').toUtf8());
    }

    void TearDown() override {
        qunsetenv("ZELVARO_CONFIG");
        qunsetenv("ZELVARO_CRASH_ACCOUNT");
        qunsetenv("ZELVARO_CRASH_CIDS");
    }

    // Every handleorder request the server received, by customer.
    QHash<qint64, int> sentByCustomer() const {
        QHash<qint64, int> sent;
        for (const FakeRequest& request : server.receivedRequests(QStringLiteral("handleorder"))) {
            ++sent[request.param(QStringLiteral("cid")).toLongLong()];
        }
        return sent;
    }

    static constexpr int kCustomers = 1000; // of whom the salesperson has ten for each run
    FakeServer server;
    QTemporaryFile config;
};

// Delivery is at least once: a kill between the server's acceptance and the record's delete
// sends it once more on the next run. So a record goes out once, plus once for each kill that
// left it queued, and never twice in one run.
TEST_F(CrashRecoveryAgainstServer, TheUploadWorkerLosesNothingAndResendsOnlyAfterAKill) {
    int mostSent = 0;
    QHash<qint64, int> killsSurvived;
    QHash<qint64, int> sentBefore;
    // The server's clock follows the runs' (see the workload): run `first` stands first / 1000
    // steps on.
    const auto serverClockFor = [this](qint64 first) {
        server.withData([first](FakeData& data) { data.clockOffsetMs = first / 1000 * kUploadRunSeconds * 1000; });
    };
    serverClockFor(1000);
    killRepeatedly(QStringLiteral("upload"), 20261218, [&](const QList<Line>& lines, const ChildRun& child,
                                                           qint64 first) {
        serverClockFor(first + 1000);
        const QSet<qint64> queued = column(userFile(QStringLiteral("rksDB.db")), "select cid from ContactQueueDB");
        const QHash<qint64, int> sent = sentByCustomer();
        for (const qint64 cid : counted(lines, "stored", "contact").keys()) {
            EXPECT_TRUE(queued.contains(cid) || sent.contains(cid)) << "the call to " << cid << " was lost";
        }
        for (auto count = sent.cbegin(); count != sent.cend(); ++count) {
            EXPECT_LE(count.value() - sentBefore.value(count.key()), 1) << "the call to " << count.key()
                                                                         << " sent twice in one run";
            EXPECT_LE(count.value(), 1 + killsSurvived.value(count.key()))
                << "the call to " << count.key() << " sent again without a kill";
            mostSent = std::max(mostSent, count.value());
        }
        if (child.killed) {
            for (const qint64 cid : queued) {
                ++killsSurvived[cid];
            }
        } else {
            EXPECT_TRUE(queued.isEmpty()) << "a run to its end sends everything";
        }
        sentBefore = sent;
    });
    std::printf("crash figures: upload, largest number of sends of one record %d\n", mostSent);
}

TEST_F(CrashRecovery, CustomerBookIsTheOldOneOrTheWholeNewOne) {
    qint64 bookBefore = 0;
    int newBooks = 0;
    int timesBehind = 0;
    killRepeatedly(QStringLiteral("book"), 20261215,
                   [&](const QList<Line>& lines, const ChildRun& child, qint64 generation) {
        const QString path = userFile(QStringLiteral("CustomerBookDB.db"));
        SQLite::Database database(path.toStdString(), SQLite::OPEN_READWRITE);
        const qint64 rows = database.execAndGet("select count(*) from CustomerBookDB").getInt64();
        const qint64 generations =
            database.execAndGet("select count(distinct lasttracerecord) from CustomerBookDB").getInt64();
        const qint64 book = database.execAndGet("select ifnull(max(lastupdatetime), 0) from CustomerBookDB").getInt64();
        EXPECT_TRUE(rows == 0 || rows == kBookCustomers) << rows << " rows";
        EXPECT_LE(generations, 1);
        EXPECT_TRUE(book == bookBefore || book == generation) << "book " << book;
        const QHash<qint64, int> storedBooks = counted(lines, "stored", "book");
        if (storedBooks.contains(generation)) {
            EXPECT_EQ(book, generation) << "a confirmed book is there";
        }
        // The time is stored after the book: it may lag behind it, never run ahead.
        for (const Line& line : child.lines) {
            if (line.kind == u"found" && line.what == u"time") {
                EXPECT_LE(line.number, bookBefore) << "stored time ahead of the book";
                timesBehind += line.number < bookBefore ? 1 : 0;
            }
        }
        newBooks += book == generation ? 1 : 0;
        bookBefore = book;
    });
    std::printf("crash figures: book, runs that left the new book %d, restarts that found the time behind it %d\n",
                newBooks, timesBehind);
}

TEST_F(CrashRecovery, RemindersAndTheirNotificationsStayInStep) {
    killRepeatedly(QStringLiteral("reminders"), 20261216, [](const QList<Line>& lines, const ChildRun& child, qint64) {
        const QSet<qint64> rows = column(userFile(QStringLiteral("rksDB.db")), "select id from CalendarEventDB");
        for (const qint64 id : counted(lines, "stored", "reminder").keys()) {
            EXPECT_TRUE(rows.contains(id)) << "reminder " << id << " lost";
        }
        QFile file(Paths::preferencesDirectory() + QStringLiteral("/LocalNotifications.json"));
        if (!file.open(QIODevice::ReadOnly)) {
            return;
        }
        QJsonParseError error;
        const QJsonDocument stored = QJsonDocument::fromJson(file.readAll(), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << "the notification file is damaged";
        QSet<qint64> notified;
        for (const QJsonValue& entry : stored.object().value(QStringLiteral("scheduled")).toArray()) {
            const std::optional<LocalNotification> notification = LocalNotification::fromJson(entry.toObject());
            ASSERT_TRUE(notification.has_value());
            const qint64 id = notification->userInfo.value(ReminderNotification::kNotificationID).toVariant().toLongLong();
            EXPECT_TRUE(rows.contains(id)) << "notification of reminder " << id << " that the store lacks";
            EXPECT_FALSE(notified.contains(id)) << "reminder " << id << " notified twice";
            notified.insert(id);
        }
        if (!child.killed) {
            EXPECT_EQ(notified, rows) << "after a whole run every reminder has its notification";
        }
    });
}

} // namespace
