/*
 * Exercises the queue of notes waiting for upload: insertData returns a row id, the reads hand it
 * back in queueRowID, and edits and deletes use it to reach their row. A note that carries no row
 * id is matched by its time instead. Reads come newest first, and once the databases are closed
 * each operation reports failure or an empty result.
 */
#include "UserDatabasesFixture.h"

#include "data/store/TraceDB.h"

namespace {

// Leaves ID, queueRowID and phone unset, so a note built here is matched by time until a test
// gives it a row id.
TraceDetailEntity note(qint64 customerID, qint64 time, const QString& content) {
    TraceDetailEntity made;
    made.salesID = 77;
    made.customerID = customerID;
    made.name = QStringLiteral("销售甲");
    made.customerName = QStringLiteral("张三");
    made.time = time;
    made.marklevel = QStringLiteral("A级");
    made.tracestate = QStringLiteral("到店");
    made.content = content;
    return made;
}


class TraceDBTest : public UserDatabasesFixture {
protected:
    std::shared_ptr<TraceDB> queue() { return DBHelper::sharedInstance()->traceDB(); }
};

TEST_F(TraceDBTest, ANoteWithoutPhoneIsQueuedAndComesBackAsSaved) {
    const TraceDetailEntity saved = note(42, 1433124000, "客户到店看车");
    const qint64 rowID = queue()->insertData(saved);
    ASSERT_GT(rowID, 0);
    const TraceDB::Notes all = queue()->getAllData();
    ASSERT_EQ(all.size(), 1);
    const TraceDetailEntity& read = all.first();
    // The queue's row id does not go into ID, which stays -1 while the note has no server id; it
    // comes back in queueRowID.
    EXPECT_EQ(read.ID, -1);
    EXPECT_EQ(read.queueRowID, rowID);
    EXPECT_TRUE(read.noUploaded);
    EXPECT_EQ(read.salesID, 77);
    EXPECT_EQ(read.customerID, 42);
    EXPECT_EQ(read.time, 1433124000);
    EXPECT_EQ(read.marklevel, "A级");
    EXPECT_EQ(read.tracestate, "到店");
    EXPECT_EQ(read.content, "客户到店看车");
    EXPECT_EQ(read.name, "销售甲");
    EXPECT_EQ(read.customerName, "张三");
    // A null QString also equals "" in Qt, so this passes whether the unset phone comes back null
    // or empty.
    EXPECT_EQ(read.phone, "");
}

TEST_F(TraceDBTest, EditingAWaitingNoteChangesItsTextButNotItsTimeOrServerId) {
    ASSERT_GT(queue()->insertData(note(42, 100, "first")), 0);
    // Starting from the note as read keeps its queueRowID, which ties the update to this row.
    TraceDetailEntity edited = queue()->getAllData().first();
    edited.content = QStringLiteral("edited");
    edited.marklevel = QStringLiteral("H级");
    edited.tracestate = QStringLiteral("成交");
    ASSERT_TRUE(queue()->updateDataWithTraceEntity(edited));
    const TraceDetailEntity read = queue()->getAllData().first();
    EXPECT_EQ(read.content, "edited");
    EXPECT_EQ(read.marklevel, "H级");
    EXPECT_EQ(read.tracestate, "成交");
    EXPECT_EQ(read.time, 100);
    EXPECT_EQ(read.ID, -1);
}

TEST_F(TraceDBTest, TwoNotesOfTheSameSecondAreEditedAndDeletedOneByOne) {
    TraceDetailEntity first = note(42, 100, "first");
    // insertData's result has to be copied into the note by hand here. Both notes have time 100,
    // so without the row id the time could not tell them apart.
    first.queueRowID = queue()->insertData(first);
    TraceDetailEntity second = note(42, 100, "second");
    second.queueRowID = queue()->insertData(second);

    first.content = QStringLiteral("first edited");
    ASSERT_TRUE(queue()->updateDataWithTraceEntity(first));
    // With equal times the order of the two rows is left open, so this checks the count and
    // membership and not a sequence.
    EXPECT_EQ(valuesOf(queue()->getAllData(), &TraceDetailEntity::content).size(), 2);
    EXPECT_TRUE(valuesOf(queue()->getAllData(), &TraceDetailEntity::content).contains("second"));

    ASSERT_TRUE(queue()->deleteDataWithData(first));
    EXPECT_EQ(valuesOf(queue()->getAllData(), &TraceDetailEntity::content), (QList<QString>{"second"}));
}

TEST_F(TraceDBTest, DeletingByRowIdRemovesThatRowAloneEvenAmongNotesOfItsSecond) {
    const qint64 first = queue()->insertData(note(42, 100, "first"));
    ASSERT_GT(queue()->insertData(note(42, 100, "second")), 0);
    // Takes the row id that insertData returned, not the note's ID, which is -1 for a note still
    // waiting.
    ASSERT_TRUE(queue()->deleteDataWithID(first));
    EXPECT_EQ(valuesOf(queue()->getAllData(), &TraceDetailEntity::content), (QList<QString>{"second"}));
    EXPECT_TRUE(queue()->deleteDataWithID(first)); // no such row: ran, changed nothing
    EXPECT_EQ(valuesOf(queue()->getAllData(), &TraceDetailEntity::content), (QList<QString>{"second"}));
}

TEST_F(TraceDBTest, ANoteWithoutItsRowIdIsFoundByItsTime) {
    ASSERT_GT(queue()->insertData(note(1, 100, "a")), 0);
    ASSERT_GT(queue()->insertData(note(1, 200, "b")), 0);
    // Has no queueRowID, so time 100 selects the row: "a" becomes "a changed", while the note at
    // 200 keeps its text.
    TraceDetailEntity byTime = note(1, 100, "a changed");
    ASSERT_TRUE(queue()->updateDataWithTraceEntity(byTime));
    // "b" leads because its time, 200, is later than 100; the edit does not move a note in the
    // order.
    EXPECT_EQ(valuesOf(queue()->getAllData(), &TraceDetailEntity::content), (QList<QString>{"b", "a changed"}));
    ASSERT_TRUE(queue()->deleteDataWithData(byTime));
    EXPECT_EQ(valuesOf(queue()->getAllData(), &TraceDetailEntity::content), (QList<QString>{"b"}));
    EXPECT_TRUE(queue()->deleteDataWithData(note(1, 999, "none"))); // no row: ran, changed nothing
}

TEST_F(TraceDBTest, ReadsAreNewestFirstAndPerCustomer) {
    EXPECT_FALSE(queue()->isHaveData());
    // Inserted with times 100, 300, 200 so that insertion order differs from the expected 300,
    // 200, 100; a read in row order would fail.
    ASSERT_GT(queue()->insertData(note(1, 100, "1 old")), 0);
    ASSERT_GT(queue()->insertData(note(2, 300, "2")), 0);
    ASSERT_GT(queue()->insertData(note(1, 200, "1 new")), 0);
    EXPECT_TRUE(queue()->isHaveData());
    EXPECT_EQ(valuesOf(queue()->getAllData(), &TraceDetailEntity::content), (QList<QString>{"2", "1 new", "1 old"}));
    EXPECT_EQ(valuesOf(queue()->getAllDataWithCid(1), &TraceDetailEntity::content), (QList<QString>{"1 new", "1 old"}));
    EXPECT_TRUE(queue()->getAllDataWithCid(3).isEmpty());
}

TEST_F(TraceDBTest, AfterCloseEveryOperationAnswersNothing) {
    const std::shared_ptr<TraceDB> kept = queue();
    closeAll();
    // Successful inserts give ids above 0, so -1 cannot be mistaken for a row.
    EXPECT_EQ(kept->insertData(note(1, 100, "a")), -1);
    EXPECT_FALSE(kept->updateDataWithTraceEntity(note(1, 100, "a")));
    EXPECT_FALSE(kept->deleteDataWithData(note(1, 100, "a")));
    EXPECT_FALSE(kept->deleteDataWithID(1));
    // An empty list is also what an open queue with no notes gives, so a caller cannot tell the
    // two apart from the reads.
    EXPECT_TRUE(kept->getAllData().isEmpty());
    EXPECT_TRUE(kept->getAllDataWithCid(1).isEmpty());
    EXPECT_FALSE(kept->isHaveData());
}

} // namespace
