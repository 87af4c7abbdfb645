#include "data/net/ZRHttpClient.h"
#include "platform/foundation/Clock.h"
#include "log/LogLine.h"
#include "log/LogUploadEntries.h"
#include "log/Logger.h"
#include "platform/foundation/RefusalLog.h"
#include "support/BlockingFiles.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QThread>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const QTimeZone kShanghai("Asia/Shanghai");

QDateTime shanghai(const QDate& day, const QTime& time) { return QDateTime(day, time, kShanghai); }

QStringList linesOf(const QString& fileName) {
    QFile file(QDir(Logger::logFileDir()).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

class LoggerFiles : public testing::Test {
protected:
    void SetUp() override { Clock::setTimeZone(kShanghai); }

    Logger logger;
};

} // namespace

TEST_F(LoggerFiles, LinesGoIntoTheFileOfTheirUtcDayAndReadBackWithTheirLocalTime) {
    Clock::setNow(shanghai(QDate(2015, 6, 2), QTime(7, 0, 0, 250)));
    logger.logOperateType(1, "客户详情", "拨打电话", "早");
    Clock::setNow(shanghai(QDate(2015, 6, 2), QTime(9, 30)));
    logger.logOperateType(2, "客户详情", "发送短信", "晚");
    logger.log("plain text");

    const QStringList before = linesOf("com.zelvaro.dealer 2015-06-01.log");
    const QStringList after = linesOf("com.zelvaro.dealer 2015-06-02.log");
    ASSERT_EQ(before.size(), 1);
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after.at(1), "plain text");
    EXPECT_EQ(LogLine::parse(before.at(0)), (QVariantMap{{"logtime", "2015-06-02 07:00:00.250"},
                                                         {"operatetype", "1"},
                                                         {"source", "客户详情"},
                                                         {"info", "拨打电话"},
                                                         {"nettype", ZRHttpClient::nettype()},
                                                         {"remark", "早"}}));
    EXPECT_EQ(LogLine::parse(after.at(0)).value("logtime"), "2015-06-02 09:30:00.000");

    const QVariantList entries = LogUploadEntries::composeLogsArray(Logger::logFiles(), QDate(2015, 6, 2));
    QStringList remarks;
    for (const QVariant& entry : entries) {
        remarks.append(entry.toMap().value("remark").toString());
    }
    remarks.sort();
    EXPECT_EQ(remarks, (QStringList{"早", "晚"})) << "the plain line gives no pair, both days are in range";
}

TEST_F(LoggerFiles, LinesFromManyThreadsNeverInterleave) {
    Clock::setNow(shanghai(QDate(2015, 6, 1), QTime(12, 0)));
    constexpr int kThreads = 6;
    constexpr int kLines = 150;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(QThread::create([this, t] {
            for (int i = 0; i < kLines; ++i) {
                logger.logOperateType(t, QStringLiteral("线程%1").arg(t), QString(200, QChar(u'x')), QString::number(i));
            }
        }));
        threads.back()->start();
    }
    for (auto& thread : threads) {
        thread->wait();
    }
    const QStringList lines = linesOf("com.zelvaro.dealer 2015-06-01.log");
    ASSERT_EQ(lines.size(), kThreads * kLines);
    QList<int> perThread(kThreads, 0);
    for (const QString& line : lines) {
        const QVariantMap entry = LogLine::parse(line);
        ASSERT_EQ(entry.size(), 6) << line.toStdString();
        ASSERT_EQ(entry.value("info").toString().size(), 200);
        const int thread = entry.value("operatetype").toInt();
        EXPECT_EQ(entry.value("remark").toInt(), perThread[thread]++) << "each thread's lines keep their order";
    }
}

TEST_F(LoggerFiles, OnceKeptRefusalsOfAnyThreadBecomeRecordsOfTheirOwnType) {
    Clock::setNow(shanghai(QDate(2015, 6, 1), QTime(12, 0)));
    const QLoggingCategory category("zelvaro.test");
    RefusalLog::write(category, QStringLiteral("pending leads"),
                      QStringLiteral("before the logger keeps them"));
    logger.keepRefusals();
    const std::unique_ptr<QThread> worker(QThread::create([&category] {
        RefusalLog::write(category, QStringLiteral("customer-book download"),
                          QStringLiteral("page 2 is empty"));
    }));
    worker->start();
    worker->wait();
    RefusalLog::writeSkipped(category, QStringLiteral("pending leads"),
                             {QStringLiteral("lead 0 repeats cid 5")}, QStringLiteral("a list of 2 leads"));
    RefusalLog::install({});

    const QStringList lines = linesOf("com.zelvaro.dealer 2015-06-01.log");
    ASSERT_EQ(lines.size(), 2);
    const QVariantMap refused = LogLine::parse(lines.at(0));
    EXPECT_EQ(refused.value("operatetype").toString(), QString::number(Logger::kRefusalOperateType));
    EXPECT_EQ(refused.value("source").toString(), "customer-book download");
    EXPECT_EQ(refused.value("info").toString(), "page 2 is empty");
    EXPECT_EQ(LogLine::parse(lines.at(1)).value("info").toString(),
              "1 skipped in a list of 2 leads: lead 0 repeats cid 5");
}

TEST_F(LoggerFiles, TheRetentionKeepsTodayAndTheNineDaysBeforeAndLeavesOtherFilesAlone) {
    Clock::setNow(shanghai(QDate(2015, 6, 1), QTime(12, 0)));
    const LogFiles files = Logger::logFiles();
    ASSERT_TRUE(files.createDir());
    const QStringList kept{"com.zelvaro.dealer 2015-05-23.log", "com.zelvaro.dealer 2015-05-23 2.log",
                           "com.zelvaro.dealer 2015-06-01.log", "com.zelvaro.dealer 2015-06-05.log",
                           "org.other.app 2015-01-01.log",      "com.zelvaro.dealer 2015-1-1.log"};
    const QStringList deleted{"com.zelvaro.dealer 2015-05-22.log", "com.zelvaro.dealer 2015-05-22 2.log",
                              "com.zelvaro.dealer 2014-12-31.log"};
    for (const QString& name : kept + deleted) {
        files.createFilePath(name);
    }
    logger.deleteOldFile();
    QStringList left = QDir(files.logFileDir()).entryList(QDir::Files);
    left.sort();
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(left, expected);
}

TEST_F(LoggerFiles, TodaysFileAndTheTextOfTheFilesInRange) {
    Clock::setNow(shanghai(QDate(2015, 6, 1), QTime(12, 0)));
    EXPECT_EQ(Logger::logFileName(), "com.zelvaro.dealer 2015-06-01.log");
    EXPECT_EQ(Logger::getCurDayString(), "2015-06-01");
    EXPECT_EQ(Logger::getLimitDate(), (std::array<qint64, 3>{2015, 6, 1}));
    EXPECT_FALSE(Logger::fileExit(Logger::logFilePath()));
    EXPECT_EQ(Logger::createFilePath(), Logger::logFilePath());
    EXPECT_TRUE(Logger::fileExit(Logger::logFilePath()));
    EXPECT_TRUE(Logger::createFilePath().endsWith("com.zelvaro.dealer 2015-06-01 2.log"));

    logger.log("第一行");
    logger.log("a:b,c");
    const LogFiles files = Logger::logFiles();
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(QDir(files.logFileDir()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write("com.zelvaro.dealer 2015-05-22.log", "too old\n");
    write("com.zelvaro.dealer 2015-05-30.log", QByteArray("\xff\xfe broken\n"));
    EXPECT_EQ(Logger::composeLogsString(), "第一行\na:b,c\n");
}

TEST_F(LoggerFiles, OnlyRegularFilesOfTheFolderAreWrittenOrReadAndNothingElseBlocks) {
    Clock::setNow(shanghai(QDate(2015, 6, 1), QTime(12, 0)));
    const LogFiles files = Logger::logFiles();
    ASSERT_TRUE(files.createDir());
    const QDir folder(files.logFileDir());
    // Today's own file is a FIFO: a line to it would wait for a reader.
    const QString today = Logger::logFilePath();
    ASSERT_TRUE(BlockingFiles::makeFifo(today));
    const QString fifo = folder.filePath("fifo");
    ASSERT_TRUE(BlockingFiles::makeFifo(fifo));
    ASSERT_TRUE(BlockingFiles::makeLink(fifo, folder.filePath("com.zelvaro.dealer 2015-05-31.log")));
    ASSERT_TRUE(BlockingFiles::makeLink("/dev/zero", folder.filePath("com.zelvaro.dealer 2015-05-30.log")));
    ASSERT_TRUE(folder.mkdir("com.zelvaro.dealer 2015-05-29.log"));
    QFile huge(folder.filePath("com.zelvaro.dealer 2015-05-28.log"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(100 * 1024 * 1024));
    huge.close();
    QFile plain(folder.filePath("com.zelvaro.dealer 2015-05-27.log"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("kept\n");
    plain.close();

    QString text;
    ASSERT_TRUE(BlockingFiles::returnsUnaided(
        [&] {
            logger.log("lost to the FIFO");
            text = Logger::composeLogsString();
        },
        {today, fifo}));
    EXPECT_EQ(text, "kept\n");
    // The regular ones are the folder's log files; the huge one is listed but never read whole.
    QStringList names = files.unsortedLogFileNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{"com.zelvaro.dealer 2015-05-27.log", "com.zelvaro.dealer 2015-05-28.log"}));
}
