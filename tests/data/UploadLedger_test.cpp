#include "UserDatabasesFixture.h"

#include "data/store/ContactQueueDB.h"
#include "data/store/TraceDB.h"
#include "data/store/UploadLedger.h"
#include "platform/foundation/Clock.h"
#include "support/WaitFor.h"

#include <optional>

namespace {

constexpr qint64 kNow = 1433124000;
constexpr qint64 kDay = UploadLedger::kDaySeconds;
const QString kPhone = QStringLiteral("13800000000");

std::shared_ptr<UploadLedger> ledger() {
    return DBHelper::sharedInstance()->uploadLedger();
}

UploadLedgerEntry contact(qint64 cid, qint64 time, std::optional<qint64> queueRow = std::nullopt) {
    UploadLedgerEntry record;
    record.kind = UploadLedgerEntry::Kind::Contact;
    record.cid = cid;
    record.contactType = 1;
    record.time = time;
    record.queueRow = queueRow;
    return record;
}

UploadLedgerEntry note(qint64 cid, qint64 time, const QString& text, qint64 queueRow) {
    UploadLedgerEntry record;
    record.kind = UploadLedgerEntry::Kind::Note;
    record.cid = cid;
    record.content = text;
    record.time = time;
    record.queueRow = queueRow;
    return record;
}

class UploadLedgerTest : public UserDatabasesFixture {
protected:
    void SetUp() override {
        Clock::setNow(QDateTime::fromSecsSinceEpoch(kNow));
        UserDatabasesFixture::SetUp();
    }
    void TearDown() override {
        UserDatabasesFixture::TearDown();
        Clock::setNow(std::nullopt);
    }

    // Counts one upload and records its answer, waiting for both writes.
    static qint64 upload(const UploadLedgerEntry& record, UploadLedger::Answer answer,
                         std::optional<qint64> queueRow = std::nullopt) {
        const std::shared_ptr<UploadLedger> table = ledger();
        std::optional<qint64> id;
        const qint64 ticket = table->begin(record, nullptr, [&](qint64 written) { id = written; });
        EXPECT_TRUE(table->isOnItsWay(record));
        EXPECT_TRUE(waitFor([&] { return id.has_value(); }));
        table->end(ticket, *id, answer, queueRow);
        EXPECT_TRUE(waitFor([&] { return !table->isOnItsWay(record); }));
        return *id;
    }

    static QList<std::pair<qint64, bool>> sendsAndConfirmations() {
        QList<std::pair<qint64, bool>> read;
        for (const UploadLedgerEntry& entry : ledger()->all())
            read.append({entry.sends, entry.confirmed});
        return read;
    }
};

// Each upload is counted before it goes out and its answer kept after: a confirmation, a
// refusal (which takes the count back) or nothing usable (which leaves it). An upload is on its
// way, for its kind alone, until its answer is written. All of it outlives a restart and
// another salesperson's sign-in.
TEST_F(UploadLedgerTest, EachUploadAndItsAnswerAreKeptThroughARestartAndAnotherSignIn) {
    const qint64 call = upload(contact(7, kNow - 5), UploadLedger::Answer::Unknown, 31);
    EXPECT_FALSE(ledger()->isOnItsWay(contact(8, kNow)));
    // The call was queued as row 31 meanwhile: its next upload counts on the same entry.
    EXPECT_EQ(upload(contact(7, kNow - 5, 31), UploadLedger::Answer::Unknown), call);
    const qint64 noted = upload(note(7, kNow, "试驾", 40), UploadLedger::Answer::Unknown);
    EXPECT_EQ(upload(note(7, kNow, "试驾", 40), UploadLedger::Answer::Confirmed), noted);
    // The same row with another text (an edit while it waited) is another upload.
    EXPECT_NE(upload(note(7, kNow, "试驾，改", 40), UploadLedger::Answer::NotStored), noted);
    upload(contact(9, kNow), UploadLedger::Answer::NotStored);
    const QList<std::pair<qint64, bool>> expected{{2, false}, {2, true}, {0, false}, {0, false}};
    ASSERT_EQ(sendsAndConfirmations(), expected);

    closeAll();
    openUser(QStringLiteral("13900000000"));
    EXPECT_TRUE(ledger()->all().isEmpty()) << "each salesperson has their own ledger";
    closeAll();
    openUser(kPhone);
    EXPECT_EQ(sendsAndConfirmations(), expected);
    std::optional<std::optional<UploadLedgerEntry>> found;
    ledger()->entryOf(UploadLedgerEntry::Kind::Contact, 31, QString(), nullptr,
                      [&](std::optional<UploadLedgerEntry> entry) { found = entry; });
    ASSERT_TRUE(waitFor([&] { return found.has_value(); }));
    ASSERT_TRUE(found->has_value());
    EXPECT_EQ((*found)->id, call);
    EXPECT_TRUE((*found)->isUnanswered());
}

// A file written before the ledger existed gains it, keeps what it held, and is covered only
// from then on: what it sent before is unknown. A new file covers everything.
TEST_F(UploadLedgerTest, AnOlderFileGainsTheLedgerCoveredFromNowAndKeepsItsQueues) {
    EXPECT_EQ(ledger()->coveredSince(), 0) << "a new file";
    ContactInfoData waiting;
    waiting.contacttime = kNow - 600;
    waiting.sentUnanswered = true;
    ASSERT_GT(DBHelper::sharedInstance()->contactQueueDB()->insertContactData(waiting), 0);
    closeAll();
    {
        SQLite::Database raw = rawConnection("rksDB.db");
        raw.exec("DROP TABLE UploadLedger");
        raw.exec("DROP TABLE UploadLedgerSpan");
    }
    Clock::setNow(QDateTime::fromSecsSinceEpoch(kNow + 50));
    openUser(kPhone);
    EXPECT_EQ(ledger()->coveredSince(), kNow + 50);
    EXPECT_TRUE(ledger()->all().isEmpty());
    const QList<ContactInfoData> kept = DBHelper::sharedInstance()->contactQueueDB()->getAllContactData();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept.first().sentUnanswered);
    closeAll();
    openUser(kPhone);
    EXPECT_EQ(ledger()->coveredSince(), kNow + 50) << "opened again, it keeps its covered time";
}

// Pruning removes only what no record still waiting in a queue can need: the entries from a
// day before the oldest waiting one on, or the last week when none waits. The covered time
// follows what was removed.
TEST_F(UploadLedgerTest, PruningKeepsEverythingAWaitingRecordMayNeed) {
    const qint64 queuedNote = DBHelper::sharedInstance()->traceDB()->insertData([] {
        TraceDetailEntity waiting;
        waiting.time = kNow - 3 * kDay;
        waiting.content = QStringLiteral("等回复");
        return waiting;
    }());
    ASSERT_GT(queuedNote, 0);
    const QList<qint64> times{kNow - 10 * kDay, kNow - 4 * kDay - 1, kNow - 4 * kDay, kNow - 2 * kDay, kNow};
    for (const qint64 time : times)
        upload(contact(7, time), UploadLedger::Answer::Confirmed);
    upload(note(7, kNow - 3 * kDay, "等回复", queuedNote), UploadLedger::Answer::Unknown);
    auto keptTimes = [] {
        QList<qint64> kept;
        for (const UploadLedgerEntry& entry : ledger()->all())
            kept.append(entry.time);
        return kept;
    };

    ledger()->prune(kNow);
    EXPECT_EQ(keptTimes(), (QList<qint64>{kNow - 4 * kDay, kNow - 2 * kDay, kNow, kNow - 3 * kDay}));
    EXPECT_EQ(ledger()->coveredSince(), kNow - 4 * kDay);

    ASSERT_TRUE(DBHelper::sharedInstance()->traceDB()->deleteDataWithID(queuedNote));
    ledger()->prune(kNow);
    EXPECT_EQ(keptTimes(), (QList<qint64>{kNow - 4 * kDay, kNow - 2 * kDay, kNow, kNow - 3 * kDay}))
        << "nothing waits: a week is kept";
    ledger()->prune(kNow + 5 * kDay);
    EXPECT_EQ(keptTimes(), (QList<qint64>{kNow - 2 * kDay, kNow}));
    EXPECT_EQ(ledger()->coveredSince(), kNow - 2 * kDay);
}

} // namespace
