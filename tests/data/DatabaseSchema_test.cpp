/*
 * Pins down the tables of a user's two SQLite files, rksDB.db and CustomerBookDB.db, and what
 * happens to the files when they are closed, reopened, switched between users or cannot be opened.
 * The expected columns are written out here and compared with what SQLite itself reports over raw
 * connections, past the helper classes. The other tests go through the shared helpers, which the
 * fixture has already opened for one user. A test that changes user or looks at a closed file
 * calls closeAll first, because the helpers are shared instances that hold their file open.
 */
#include "UserDatabasesFixture.h"

#include "data/store/ContactQueueDB.h"
#include "data/store/CustomerBookDB.h"
#include "data/store/TraceDB.h"

#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QFile>

#include <map>

namespace {

// SQLite takes the words before the parenthesis as the type name and the number as its size. The
// column therefore gets integer affinity, because the name contains "int", and no default value.
const char* const integerWithWord = "integer defaulte (0)";
// This also contains "int", which is enough for SQLite to give the column integer affinity.
const char* const interger = "interger";

// Column name, declared type (in lower case: SQLite writes the plain type words back in
// capitals) and "not null", in table order.
struct Column {
    // The declared text is compared letter by letter, spaces included, so "defaulte(0)" and
    // "defaulte (0)" are different types here.
    std::string name;
    std::string type;
    bool notNull = false;
    // The vector and map comparisons in the tests rest on this: a column matches when name, type
    // and "not null" all agree.
    bool operator==(const Column&) const = default;
};

// GoogleTest finds this by its name and argument type and uses it when a comparison fails, so the
// message shows columns such as phone 'varchar(20)' not null instead of raw bytes.
void PrintTo(const Column& column, std::ostream* out) {
    *out << column.name << " '" << column.type << "'" << (column.notNull ? " not null" : "");
}

// The four spare columns have to come last, since columns are compared in table order. The list is
// taken by value, so the caller's own stays as it was.
std::vector<Column> withExtensions(std::vector<Column> columns) {
    columns.push_back({"ext0", "text"});
    columns.push_back({"ext1", "text"});
    columns.push_back({"ext2", interger});
    columns.push_back({"ext3", interger});
    return columns;
}

// The whole map is compared at once, so a table added to the file, dropped from it or renamed
// fails the test until it is changed here too. The order of tables does not matter, that of
// columns does. An empty type, as for event_self_define, stands for a column declared without one.
// Tables without the spare ext columns are listed without withExtensions.
const std::map<std::string, std::vector<Column>> expectedRksTables{
    {"ContactQueueDB",
     withExtensions({{"id", "integer"},
                     {"sid", integerWithWord},
                     {"cid", integerWithWord},
                     {"time", integerWithWord},
                     {"contacttype", integerWithWord},
                     {"errorcode", integerWithWord},
                     {"contactsource", integerWithWord},
                     {"sex", integerWithWord},
                     {"name", "varchar(20)", true},
                     {"alias", "varchar(20)", true},
                     {"phone", "varchar(20)", true},
                     {"telphone", "varchar(20)", true},
                     {"marklevel", integerWithWord},
                     {"forecastlevel", integerWithWord},
                     {"tracestate", integerWithWord},
                     {"specname", "varchar(20)", true},
                     {"mobilelocation", "varchar(20)", true},
                     {"lasttracerecord", "varchar(20)", true},
                     {"handletime", integerWithWord},
                     {"isnewclient", integerWithWord},
                     {"contacttime", integerWithWord},
                     {"lastupdatetime", integerWithWord}})},
    {"SystemNoticeHistoryDB",
     withExtensions({{"id", "integer"}, {"aid", "interger defaulte(0)"}, {"title", "text"}, {"time", "text"}})},
    {"CalendarEventDB", withExtensions({{"id", "integer"},
                                        {"sellerId", "interger defaulte(0)"},
                                        {"clientId", "interger defaulte (0)"},
                                        {"name", "text"},
                                        {"event", "text"},
                                        {"event_self_define", ""},
                                        {"time", "text"},
                                        {"timeoffset", "text"},
                                        {"timefinal", "text"},
                                        {"timeYMD", "text"}})},
    {"PendingMessageDB", withExtensions({{"id", "integer"},
                                         {"cid", integerWithWord},
                                         {"sex", integerWithWord},
                                         {"name", "varchar(20)"},
                                         {"alias", "varchar(20)"},
                                         {"phone", "varchar(20)"},
                                         {"marklevel", "varchar(20)"},
                                         {"forecastlevel", "varchar(20)"},
                                         {"tracestate", "varchar(20)"},
                                         {"mobilelocation", "varchar(20)"},
                                         {"specname", "varchar(20)"},
                                         {"lasttracerecord", "varchar(20)"},
                                         {"handletime", integerWithWord},
                                         {"isnewclient", integerWithWord},
                                         {"nameShortPY", "varchar(20)"},
                                         {"nameFullPY", "varchar(20)"},
                                         {"aliasShortPY", "varchar(20)"},
                                         {"aliasFullPY", "varchar(20)"}})},
    {"TraceDB", withExtensions({{"id", "integer"},
                                {"sid", integerWithWord},
                                {"cid", integerWithWord},
                                {"traceid", integerWithWord},
                                {"name", "varchar(20)", true},
                                {"marklevel", integerWithWord},
                                {"tracestate", integerWithWord},
                                {"content", "varchar(280)", true},
                                {"time", integerWithWord},
                                {"customerName", "varchar(20)", true},
                                {"phone", "varchar(20)", true}})},
    {"UploadLedger",
     {{"id", "integer"},
      {"kind", "integer", true},
      {"cid", "integer", true},
      {"contacttype", "integer", true},
      {"content", "text", true},
      {"time", "integer", true},
      {"queuerow", "integer"},
      {"sends", "integer", true},
      {"confirmed", "integer", true},
      {"lastsent", "integer", true},
      {"found", "integer", true},
      {"serverid", "integer"},
      {"editof", "integer"},
      {"boot", "text", true}}},
    {"UploadLedgerSend",
     {{"id", "integer"},
      {"entry", "integer", true},
      {"sentat", "integer", true},
      {"answeredat", "integer"},
      {"outcome", "integer", true},
      {"offsetlow", "integer"},
      {"offsethigh", "integer"},
      {"boot", "text", true}}},
    {"UploadLedgerClock",
     {{"id", "integer"},
      {"low", "integer", true},
      {"high", "integer", true},
      {"measuredat", "integer", true},
      {"boot", "text", true}}},
    {"UploadLedgerClockStretch",
     {{"id", "integer"},
      {"low", "integer", true},
      {"high", "integer", true},
      {"fromms", "integer", true},
      {"toms", "integer", true},
      {"boot", "text", true}}},
    {"UploadLedgerStampStretch",
     {{"id", "integer"},
      {"low", "integer", true},
      {"high", "integer", true},
      {"fromms", "integer", true},
      {"toms", "integer", true},
      {"boot", "text", true}}},
    {"UploadLedgerSpan", {{"id", "integer"}, {"coveredsince", "integer", true}, {"boot", "text", true}}},
    {"KeptDealDB",
     {{"id", "integer"},
      {"customername", "text", true},
      {"customerphone", "text", true},
      {"vin", "text", true},
      {"dealtime", "text", true},
      {"brandid", "integer", true},
      {"brandname", "text", true},
      {"seriesid", "integer", true},
      {"seriesname", "text", true},
      {"specid", "integer", true},
      {"specname", "text", true},
      {"photo", "text", true},
      {"countbefore", "integer"},
      {"dealid", "integer", true},
      {"traceid", "integer", true},
      {"sentname", "text", true},
      {"sentphone", "text", true},
      {"sentvin", "text", true},
      {"sentdate", "text", true},
      {"sentseries", "text", true},
      {"sentspec", "text", true},
      {"sentphoto", "text", true},
      {"sentlow", "integer"},
      {"senthigh", "integer"},
      {"hasphoto", "integer", true},
      {"rawphoto", "blob"},
      {"discarded", "integer", true},
      {"customerid", "integer", true},
      {"sentcid", "integer", true},
      {"heldunnamed", "integer", true}}},
    {"SentCarsDB",
     {{"id", "integer"},
      {"customerphone", "text", true},
      {"vin", "text", true},
      {"dealtime", "text", true},
      {"seriesname", "text", true},
      {"specname", "text", true},
      {"sentat", "integer", true},
      {"isnew", "integer", true},
      {"customerid", "integer", true},
      {"photo", "text", true},
      {"recordid", "integer", true},
      {"traceid", "integer", true},
      {"countlow", "integer"},
      {"serverlow", "integer"},
      {"serverhigh", "integer"},
      {"answeredhigh", "integer"}}},
};

// The row key here is uid, while cid is an ordinary column; the tables of the other file call
// their key id.
const std::map<std::string, std::vector<Column>> expectedCustomerBookTables{
    {"CustomerBookDB", withExtensions({{"uid", "integer"},
                                       {"cid", "interger defaulte (0)"},
                                       {"sex", "interger defaulte (0)"},
                                       {"name", "varchar(30)"},
                                       {"alias", "varchar(30)"},
                                       {"phone", "varchar(20)"},
                                       {"marklevel", "varchar(20)"},
                                       {"forecastlevel", "varchar(20)"},
                                       {"tracestate", "varchar(20)"},
                                       {"contacttime", "interger defaulte (0)"},
                                       {"specname", "varchar(20)"},
                                       {"mobilelocation", "varchar(20)"},
                                       {"lasttracerecord", "varchar(20)"},
                                       {"lastupdatetime", "interger defaulte (0)"},
                                       {"nameShortPY", "varchar(20)"},
                                       {"nameFullPY", "varchar(20)"},
                                       {"aliasShortPY", "varchar(20)"},
                                       {"aliasFullPY", "varchar(20)"}})},
};

// The tables of a file as SQLite reads them back, with their columns.
std::map<std::string, std::vector<Column>> tablesOf(SQLite::Database& database) {
    std::map<std::string, std::vector<Column>> tables;
    // SQLite creates sqlite_sequence by itself for AUTOINCREMENT keys, so it is left out of the
    // comparison and checked separately with tableExists.
    SQLite::Statement names(database, "select name from sqlite_master where type = 'table' "
                                      "and name <> 'sqlite_sequence'");
    while (names.executeStep()) {
        const std::string table = names.getColumn(0).getString();
        SQLite::Statement columns(database, "select name, type, \"notnull\" from pragma_table_info(?)");
        columns.bind(1, table);
        // The function gives one row per column in the order of the table, and the expected lists
        // rely on that order.
        while (columns.executeStep()) {
            tables[table].push_back({columns.getColumn(0).getString(),
                                     QString::fromStdString(columns.getColumn(1).getString()).toLower().toStdString(),
                                     columns.getColumn(2).getInt() != 0});
        }
    }
    return tables;
}

// The count also takes in the indexes SQLite makes on its own for a UNIQUE constraint or a
// non-integer primary key, so a count of 0 for "index" rules those out as well.
int schemaObjects(SQLite::Database& database, const char* type) {
    SQLite::Statement count(database, "select count(*) from sqlite_master where type = ?");
    count.bind(1, type);
    // A count without grouping gives exactly one row, even when nothing matches, so the result of
    // the step needs no check.
    count.executeStep();
    return count.getColumn(0).getInt();
}

using DatabaseSchemaTest = UserDatabasesFixture;

TEST_F(DatabaseSchemaTest, BothFilesHoldExactlyTheirTablesWithTheDeclaredColumnsAndNoIndex) {
    SQLite::Database rks = rawConnection("rksDB.db");
    SQLite::Database book = rawConnection("CustomerBookDB.db");
    EXPECT_EQ(tablesOf(rks), expectedRksTables);
    EXPECT_EQ(tablesOf(book), expectedCustomerBookTables);
    EXPECT_EQ(schemaObjects(rks, "index"), 0);
    EXPECT_EQ(schemaObjects(book, "index"), 0);
    EXPECT_TRUE(rks.tableExists("sqlite_sequence")); // the row keys are AUTOINCREMENT
    EXPECT_TRUE(book.tableExists("sqlite_sequence"));
}

TEST_F(DatabaseSchemaTest, DeclaredTypesGiveTheirAffinityAndNoDefaults) {
    SQLite::Database rks = rawConnection("rksDB.db");
    // The text '42' goes in on purpose: integer affinity turns it into a number on storing, which
    // typeof then shows. The columns left out show whether a default is filled in.
    rks.exec("insert into SystemNoticeHistoryDB (aid, title) values ('42', 'x')");
    SQLite::Statement row(rks, "select typeof(aid), typeof(time), typeof(ext2), ext2 from SystemNoticeHistoryDB");
    ASSERT_TRUE(row.executeStep());
    EXPECT_EQ(row.getColumn(0).getString(), "integer"); // "interger" has integer affinity
    EXPECT_EQ(row.getColumn(1).getString(), "null");    // no default value anywhere
    EXPECT_EQ(row.getColumn(2).getString(), "null");
    // SQLite converts NULL to 0 when it is read as an integer, so a reader that needs to tell a
    // missing value from a stored 0 has to look at the type as well.
    EXPECT_EQ(row.getColumn(3).getInt64(), 0);
}

TEST_F(DatabaseSchemaTest, NotNullRefusesNullButTakesEmptyTextAndLongTexts) {
    SQLite::Database rks = rawConnection("rksDB.db");
    // The other "not null" columns get a value, so the refusal can come from the NULL in content
    // alone.
    EXPECT_THROW(rks.exec("insert into TraceDB (name, content, customerName, phone) values ('a', NULL, 'c', 'd')"),
                 SQLite::Exception);
    EXPECT_THROW(rks.exec("insert into ContactQueueDB (name, alias, phone, telphone, specname, mobilelocation, "
                          "lasttracerecord) values (NULL, '', '', '', '', '', '')"),
                 SQLite::Exception);
    // 300 characters are more than the declared varchar(280). SQLite does not enforce that length,
    // so the text is stored whole, and the empty strings beside it pass "not null".
    const std::string longText(300, 'x');
    rks.exec("insert into TraceDB (name, content, customerName, phone) values ('', '" + longText + "', '', '')");
    EXPECT_EQ(rks.execAndGet("select length(content) from TraceDB").getInt(), 300);
}

TEST_F(DatabaseSchemaTest, OpeningAgainOrReopeningLeavesTablesAndRowsAsTheyWere) {
    ContactInfoData record;
    record.contacttime = 100;
    ASSERT_GT(DBHelper::sharedInstance()->contactQueueDB()->insertContactData(record), 0);
    const QString directory = userDirectory("13800000000");
    EXPECT_TRUE(DBHelper::sharedInstance()->Open(directory)); // open already: nothing happens
    // Open on an open helper changes nothing, so the file has to be closed first for openUser to
    // go through a real opening of an existing file.
    closeAll();
    openUser("13800000000");
    EXPECT_EQ(DBHelper::sharedInstance()->contactQueueDB()->getAllContactData().size(), 1);
    SQLite::Database rks = rawConnection("rksDB.db");
    // Opening the existing file must leave its tables as they were, with no column added, lost or
    // moved.
    EXPECT_EQ(tablesOf(rks), expectedRksTables);
}

// A file an earlier build wrote keeps a rollback journal. It opens as it is (a commit a kill left
// amid its pages rolled back first) and keeps a write-ahead log from then on: what it held and
// what is written to it now are both read after the next opening, by this build or another.
TEST_F(DatabaseSchemaTest, AFileAnEarlierBuildWroteWithARollbackJournalOpensAsItIsAndKeepsALog) {
    // Each case has a user of its own, so the file opened in one is not touched by the other.
    const struct {
        const char* name;
        const char* phone;
        bool killedAmidACommit;
    } cases[] = {
        {"closed as that build closed it", "13900000001", false},
        {"left by a kill amid a commit that removed the call", "13900000002", true},
    };
    ContactInfoData call;
    call.contacttime = 100;
    ASSERT_GT(DBHelper::sharedInstance()->contactQueueDB()->insertContactData(call), 0);
    // The journal mode can leave the write-ahead log only while no other connection has the file
    // open, so the helpers have to let go first.
    closeAll();
    const QString earlier = QDir(userDirectory("13800000000")).filePath("rksDB.db");
    {
        SQLite::Database raw(earlier.toStdString(), SQLite::OPEN_READWRITE);
        ASSERT_EQ(raw.execAndGet("PRAGMA journal_mode=DELETE").getString(), "delete");
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = QDir(userDirectory(c.phone)).filePath("rksDB.db");
        if (c.killedAmidACommit) {
            // A small cache sends the removal's pages to the file before its commit, its journal
            // beside it: the copy taken then is the file as the kill leaves it.
            SQLite::Database raw(earlier.toStdString(), SQLite::OPEN_READWRITE);
            // A positive size counts pages. The 200 blobs of 4000 bytes make 800,000 bytes, far
            // more than ten pages hold, so changed pages have to go to the file early.
            raw.exec("PRAGMA cache_size=10");
            // This transaction is not committed. Its destructor rolls the removal back at the end
            // of the block, after the copies are made, so the source file gets its row back.
            SQLite::Transaction removal(raw);
            raw.exec("DELETE FROM ContactQueueDB");
            // The table exists inside the unfinished transaction alone, so finding it later would
            // mean that the cut-off commit had been kept.
            raw.exec("CREATE TABLE filler (v BLOB)");
            for (int i = 0; i < 200; ++i)
                raw.exec("INSERT INTO filler VALUES (zeroblob(4000))");
            ASSERT_TRUE(QFile::exists(earlier + "-journal"));
            // File and journal must be copied as a pair, the journal named after the new file, or
            // SQLite would not find it. With no writer holding a lock on the copy, SQLite takes
            // that journal as left by a crash and rolls it back at the first read.
            ASSERT_TRUE(QFile::copy(earlier, file));
            ASSERT_TRUE(QFile::copy(earlier + "-journal", file + "-journal"));
        } else {
            ASSERT_TRUE(QFile::copy(earlier, file));
        }

        // The copied file is in place before this call, so the helpers open it instead of starting
        // an empty one.
        openUser(QString::fromLatin1(c.phone));
        const std::shared_ptr<ContactQueueDB> contacts = DBHelper::sharedInstance()->contactQueueDB();
        EXPECT_EQ(contacts->getAllContactData().size(), 1) << "the call the file held";
        call.contacttime = 200;
        EXPECT_GT(contacts->insertContactData(call), 0);
        closeAll();

        // A plain connection sees what is stored in the file itself. The write-ahead log mode is
        // kept there, so it is reported although this connection does not ask for it.
        SQLite::Database reopened(file.toStdString(), SQLite::OPEN_READWRITE);
        EXPECT_EQ(reopened.execAndGet("PRAGMA journal_mode").getString(), "wal");
        // The 100 is the call from before the copy and the 200 the one written after opening. Both
        // come from the time column, which is where the record's contacttime ends up.
        EXPECT_EQ(reopened.execAndGet("select group_concat(time) from ContactQueueDB order by time").getString(),
                  "100,200");
        EXPECT_FALSE(reopened.tableExists("filler")) << "the commit the kill cut short is rolled back";
        EXPECT_FALSE(QFile::exists(file + "-journal"));
    }
}

TEST_F(DatabaseSchemaTest, EachUserHasOwnFilesAndFindsThemAgainAfterAnotherUser) {
    ContactInfoData record;
    record.contacttime = 100;
    ASSERT_GT(DBHelper::sharedInstance()->contactQueueDB()->insertContactData(record), 0);
    closeAll();

    openUser("13900000000");
    // The second user starts with an empty table because the file lies in another directory; the
    // first user's row must not show here.
    EXPECT_TRUE(DBHelper::sharedInstance()->contactQueueDB()->getAllContactData().isEmpty());
    closeAll();

    openUser("13800000000");
    EXPECT_EQ(DBHelper::sharedInstance()->contactQueueDB()->getAllContactData().size(), 1);
}

TEST_F(DatabaseSchemaTest, CloseDropsTheSharedInstancesAndTheNextOnesStartUnopened) {
    // Holding on to the old helper also keeps its address in use, so a new instance cannot land on
    // the same one and make the comparison below fail by chance.
    const std::shared_ptr<DBHelper> before = DBHelper::sharedInstance();
    closeAll();
    const std::shared_ptr<DBHelper> after = DBHelper::sharedInstance();
    EXPECT_NE(after, before);
    EXPECT_EQ(after->database(), nullptr);
    // Without an open file an insert answers -1, where a stored row gives a key above 0. Callers
    // can tell the two apart by the sign.
    EXPECT_EQ(after->contactQueueDB()->insertContactData(ContactInfoData()), -1);
    EXPECT_EQ(DBHelperCustomerBook::sharedInstance()->database(), nullptr);
}

TEST_F(DatabaseSchemaTest, ATableAskedForBeforeTheFileIsOpenWorksOnceItIs) {
    closeAll();
    const std::shared_ptr<DBHelper> helper = DBHelper::sharedInstance();
    EXPECT_EQ(helper->traceDB()->insertData(TraceDetailEntity()), -1); // asked for before Open
    ASSERT_TRUE(helper->Open(userDirectory("13800000000")));
    // The early request must not leave the helper with a table tied to no file: the same call now
    // stores a row.
    EXPECT_GT(helper->traceDB()->insertData(TraceDetailEntity()), 0);
    // Repeated requests hand out the same table object, not a new one per call.
    EXPECT_EQ(helper->traceDB(), helper->traceDB());
}

TEST_F(DatabaseSchemaTest, AFileThatCannotBeOpenedAnswersNothingUntilALaterOpenSucceeds) {
    closeAll();
    // The directory is not created yet. SQLite can create a missing file but not a missing
    // directory, so the first Open has to fail.
    const QString missing = QDir(Paths::home()).filePath("nobody");
    const std::shared_ptr<DBHelperCustomerBook> helper = DBHelperCustomerBook::sharedInstance();
    EXPECT_FALSE(helper->Open(missing));
    EXPECT_FALSE(helper->customerBookDB()->clearCustomer());
    // A false here does not mean that the customer is absent, as the same answer comes back when
    // there is no file to ask.
    EXPECT_FALSE(helper->customerBookDB()->isCustomerExit(1));

    QDir().mkpath(missing);
    // The same helper is used again, which shows that a failed Open does not spoil it for a later
    // one.
    EXPECT_TRUE(helper->Open(missing));
    // The file is new and its table empty, so clearing nothing counts as success; the false above
    // came from the missing file.
    EXPECT_TRUE(helper->customerBookDB()->clearCustomer());
}

} // namespace
