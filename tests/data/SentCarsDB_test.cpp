/*
 * Runs SentCarsDB on a real SQLite file: openFile gives the queue, createIn prepares the table and
 * must succeed before the store is used, and carOf supplies the rows. note and sendsOf return
 * their results directly, while answered, knowRecord, forget and alikeOf report through a
 * callback, which answerOf turns into a value to compare. The row id from note is the handle for
 * later changes to that one send.
 */
#include "data/store/DatabaseQueue.h"
#include "data/store/SentCarsDB.h"
#include "platform/foundation/Paths.h"
#include "support/AnswerOf.h"

#include <QDir>

#include <SQLiteCpp/Database.h>

#include <gtest/gtest.h>

// The cars sent from here: each send is remembered with the customer it went for and its times,
// a table an older build wrote keeps its sends as new deals of unknown times, a car is found by
// its VIN in any case, and a send is forgotten only once it is older than the memory keeps.

namespace {

constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;
constexpr qint64 kNow = 1796083200000;

std::shared_ptr<DatabaseQueue> openFile() {
    return DatabaseQueue::open(QDir(Paths::home()).filePath(QStringLiteral("sent.db")));
}

// Builds a complete send whose times lie at different distances from sentAt, so columns mixed up
// in storage would show when read back. The phone follows from the customer: id 11 gives
// "139000011". The record ids and the answer time are left at their defaults.
SentCar carOf(const QString& vin, qint64 customerId, qint64 sentAt) {
    SentCar car;
    car.vin = vin;
    car.customerId = customerId;
    car.customerPhone = QStringLiteral("1390000%1").arg(customerId);
    car.dealDate = QStringLiteral("2026-12-01");
    car.seriesname = QStringLiteral("北辰朔风");
    car.specname = QStringLiteral("2015款 1.6L 手动舒适型");
    // Contains a zero byte and one that is not valid UTF-8, so it survives only if stored as
    // binary data, not as text.
    car.photoDigest = QByteArray::fromHex("00ff10");
    car.sentAtMs = sentAt;
    car.countLowMs = sentAt - 300;
    car.serverLowMs = sentAt - 100;
    car.serverHighMs = sentAt + 100;
    return car;
}

// Keeps the order of the sends, so comparing the result checks the sorting as well as the
// customers.
QList<qint64> customersOf(const QList<SentCar>& sends) {
    QList<qint64> customers;
    for (const SentCar& send : sends) {
        customers.append(send.customerId);
    }
    return customers;
}

} // namespace

TEST(SentCarsDBTest, ACarIsFoundByItsVinWithEveryCustomerItWentForAndWhatItsSendsLearnt) {
    const auto queue = openFile();
    ASSERT_TRUE(SentCarsDB::createIn(*queue));
    const SentCarsDB memory(queue);
    const SentCar first = carOf(QStringLiteral("LSVAB12C3D4E56789"), 11, kNow - 3 * kDayMs);
    const qint64 firstRow = memory.note(first);
    // The same car in lower case, sent later to another customer and already knowing its record.
    ASSERT_NE(firstRow, 0);
    SentCar moved = carOf(QStringLiteral("lsvab12c3d4e56789"), 12, kNow);
    moved.isNew = false;
    moved.recordId = 501;
    moved.traceId = 502;
    const qint64 movedRow = memory.note(moved);
    ASSERT_NE(movedRow, 0);
    // Another car for customer 11, which must stay out of the results for the first.
    ASSERT_NE(memory.note(carOf(QStringLiteral("LOTHERCAR00000001"), 11, kNow)), 0);

    QList<SentCar> sends = memory.sendsOf(QStringLiteral("LSVAB12C3D4E56789"));
    EXPECT_EQ(customersOf(sends), (QList<qint64>{12, 11})) << "in any case, the newest first";
    ASSERT_EQ(sends.size(), 2);
    EXPECT_FALSE(sends[0].isNew);
    EXPECT_EQ(sends[0].recordId, 501);
    EXPECT_EQ(sends[1].countLowMs, first.countLowMs);
    EXPECT_EQ(sends[1].serverLowMs, first.serverLowMs);
    EXPECT_EQ(sends[1].serverHighMs, first.serverHighMs);
    EXPECT_EQ(sends[1].photoDigest, first.photoDigest);
    EXPECT_EQ(sends[1].customerPhone, first.customerPhone);
    EXPECT_FALSE(sends[1].answeredHighMs);

    // Addresses one send by its row id, whereas knowRecord below goes by the VIN and so reaches
    // both sends of the car.
    ASSERT_EQ(answerOf<bool>([&](QObject* asker, auto done) { memory.answered(firstRow, kNow + 7, asker, done); }),
              true);
    ASSERT_EQ(answerOf<bool>([&](QObject* asker, auto done) {
                  memory.knowRecord(QStringLiteral("LSVAB12C3D4E56789"), 777, 778, asker, done);
              }),
              true);
    // The earlier list is a snapshot; the changes show only when the sends are read again.
    sends = memory.sendsOf(QStringLiteral("LSVAB12C3D4E56789"));
    ASSERT_EQ(sends.size(), 2);
    EXPECT_EQ(sends[1].answeredHighMs, kNow + 7);
    EXPECT_EQ(sends[1].recordId, 777) << "a send that knew no record learns it";
    EXPECT_EQ(sends[1].traceId, 778);
    EXPECT_EQ(sends[0].recordId, 501) << "one that knew its record keeps it";

    // Forgetting one row leaves the car's other send in place.
    ASSERT_EQ(answerOf<bool>([&](QObject* asker, auto done) { memory.forget(movedRow, asker, done); }), true);
    EXPECT_EQ(customersOf(memory.sendsOf(QStringLiteral("LSVAB12C3D4E56789"))), (QList<qint64>{11}));
}

// The first two cars match. The other three each differ in one respect: the third is not a new
// deal, the fourth has another date, and the fifth belongs to customer 12 and so has another
// phone.
TEST(SentCarsDBTest, CarsAlikeAreTheNewDealsOfOneCustomerModelAndDate) {
    const auto queue = openFile();
    ASSERT_TRUE(SentCarsDB::createIn(*queue));
    const SentCarsDB memory(queue);
    ASSERT_NE(memory.note(carOf(QStringLiteral("LALIKE00000000001"), 11, kNow - 1000)), 0);
    ASSERT_NE(memory.note(carOf(QStringLiteral("LALIKE00000000002"), 11, kNow)), 0);
    SentCar change = carOf(QStringLiteral("LALIKE00000000003"), 11, kNow);
    change.isNew = false;
    ASSERT_NE(memory.note(change), 0);
    SentCar otherDate = carOf(QStringLiteral("LALIKE00000000004"), 11, kNow);
    otherDate.dealDate = QStringLiteral("2026-12-02");
    ASSERT_NE(memory.note(otherDate), 0);
    ASSERT_NE(memory.note(carOf(QStringLiteral("LALIKE00000000005"), 12, kNow)), 0);

    SentDeal sent;
    // The customer is matched by phone here, so it is taken from carOf to be the very text stored
    // for customer 11.
    sent.customerPhone = carOf(QString(), 11, 0).customerPhone;
    sent.dealDate = QStringLiteral("2026-12-01");
    sent.seriesname = QStringLiteral("北辰朔风");
    sent.specname = QStringLiteral("2015款 1.6L 手动舒适型");
    const std::optional<QList<SentCar>> alike =
        answerOf<QList<SentCar>>([&](QObject* asker, auto done) { memory.alikeOf(sent, asker, done); });
    ASSERT_TRUE(alike);
    QStringList vins;
    for (const SentCar& car : *alike) {
        vins.append(car.vin);
    }
    // The newest comes first: the second car was sent one second after the first.
    EXPECT_EQ(vins, (QStringList{QStringLiteral("LALIKE00000000002"), QStringLiteral("LALIKE00000000001")}));
}

TEST(SentCarsDBTest, ASendIsRememberedForMonthsAndForgottenOnceOlderThanTheMemoryKeeps) {
    const auto queue = openFile();
    ASSERT_TRUE(SentCarsDB::createIn(*queue));
    const SentCarsDB memory(queue);
    // One full day past the limit, so the outcome does not hang on the exact boundary.
    const qint64 old = kNow - SentCarsDB::kKeptMs - kDayMs;
    const qint64 monthsAgo = kNow - 200 * kDayMs;
    // Noting a send that is already too old still has to succeed; that it is not kept shows only
    // when it is looked up below.
    ASSERT_NE(memory.note(carOf(QStringLiteral("LOLDCAR0000000001"), 11, old)), 0);
    ASSERT_NE(memory.note(carOf(QStringLiteral("LMONTHS0000000001"), 11, monthsAgo)), 0);
    ASSERT_NE(memory.note(carOf(QStringLiteral("LTODAY00000000001"), 11, kNow)), 0);
    EXPECT_TRUE(memory.sendsOf(QStringLiteral("LOLDCAR0000000001")).isEmpty());
    EXPECT_EQ(memory.sendsOf(QStringLiteral("LMONTHS0000000001")).size(), 1);
    EXPECT_GE(SentCarsDB::kKeptMs, 365 * kDayMs) << "a car is typed again within a year";
}

// Writes a table with fewer columns by hand, then lets createIn work on it. The existing row must
// survive and read back with usable defaults in the fields it never had.
TEST(SentCarsDBTest, ATableAnOlderBuildWroteKeepsItsSendsAsNewDealsOfUnknownTimes) {
    const auto queue = openFile();
    ASSERT_TRUE(queue->inDatabase([](SQLite::Database& database) {
        database.exec("create table SentCarsDB (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                      "customerphone text not null, vin text not null, dealtime text not null, "
                      "seriesname text not null, specname text not null, sentat integer not null)");
        // The values follow the column order of the table above; there is no customer id, record
        // or measured time among them.
        database.exec("insert into SentCarsDB values (1, '13912345678', 'LSVAB12C3D4E56789', '2026-12-01', "
                      "'北辰朔风', '2015款 1.6L 手动舒适型', 1796083200000)");
    }));
    ASSERT_TRUE(SentCarsDB::createIn(*queue));
    const SentCarsDB memory(queue);
    const QList<SentCar> sends = memory.sendsOf(QStringLiteral("LSVAB12C3D4E56789"));
    ASSERT_EQ(sends.size(), 1);
    EXPECT_TRUE(sends[0].isNew);
    EXPECT_EQ(sends[0].customerId, 0) << "the book's customer of the phone stands in";
    EXPECT_EQ(sends[0].customerPhone, QStringLiteral("13912345678"));
    // A time that was never measured is an empty optional, so it cannot be mistaken for a real
    // time of 0. An unknown record, in contrast, is 0.
    EXPECT_FALSE(sends[0].countLowMs);
    EXPECT_FALSE(sends[0].serverLowMs);
    EXPECT_FALSE(sends[0].answeredHighMs);
    EXPECT_EQ(sends[0].recordId, 0);
}
