#include "UserDatabasesFixture.h"

#include "data/store/ContactQueueDB.h"
#include "data/store/TraceDB.h"

namespace {

using UnansweredUploadMarkTest = UserDatabasesFixture;

// The mark of a record whose upload went unanswered lives in its queue row: set on that row
// alone, kept through an edit and a reopening, and absent from rows written before it existed.
TEST_F(UnansweredUploadMarkTest, TheMarkIsKeptWithItsOwnRowAndOlderRowsReadUnmarked) {
    const std::shared_ptr<ContactQueueDB> contacts = DBHelper::sharedInstance()->contactQueueDB();
    const std::shared_ptr<TraceDB> notes = DBHelper::sharedInstance()->traceDB();
    ContactInfoData call;
    call.contacttime = 100;
    const qint64 marked = contacts->insertContactData(call);
    const qint64 unmarked = contacts->insertContactData(call); // the same second
    call.sentUnanswered = true;
    const qint64 markedAtInsert = contacts->insertContactData(call);
    TraceDetailEntity note;
    note.time = 100;
    note.content = QStringLiteral("回访");
    const qint64 markedNote = notes->insertData(note);
    {
        // A row as a build without the mark wrote it.
        SQLite::Database raw = rawConnection("rksDB.db");
        raw.exec(
            "insert into TraceDB (name, content, time, customerName, phone) values ('', 'old', 90, '', '')");
    }
    ASSERT_TRUE(contacts->markSentUnanswered(marked));
    ASSERT_TRUE(notes->markSentUnanswered(markedNote));
    note.queueRowID = markedNote;
    note.content = QStringLiteral("回访，已改");
    ASSERT_TRUE(notes->updateDataWithTraceEntity(note));

    closeAll();
    openUser(QStringLiteral("13800000000"));
    QHash<qint64, bool> contactMarks;
    for (const ContactInfoData& read : DBHelper::sharedInstance()->contactQueueDB()->getAllContactData())
        contactMarks.insert(*read.ID, read.sentUnanswered);
    EXPECT_EQ(contactMarks, (QHash<qint64, bool>{{marked, true}, {unmarked, false}, {markedAtInsert, true}}));
    QHash<QString, bool> noteMarks;
    for (const TraceDetailEntity& read : DBHelper::sharedInstance()->traceDB()->getAllData())
        noteMarks.insert(read.content, read.sentUnanswered);
    EXPECT_EQ(noteMarks,
              (QHash<QString, bool>{{QStringLiteral("回访，已改"), true}, {QStringLiteral("old"), false}}));
    SQLite::Database raw = rawConnection("rksDB.db");
    EXPECT_EQ(raw.execAndGet("select count(*) from ContactQueueDB where ext2 is null").getInt(), 1)
        << "an unmarked row is written as before the mark existed";
}

} // namespace
