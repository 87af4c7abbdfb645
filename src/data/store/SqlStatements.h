#pragma once

#include <QList>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <optional>
#include <string>

// Statement steps the table objects share.
class SqlStatements {
public:
    // The condition of the customer and lead searches: the pattern bound once as ?1 is looked
    // for in the alias, name, phone and pinyin columns (matching itself, see
    // SqlValues::containsPattern), at most 50 rows in table order.
    static const char* keywordSearchCondition();

    // Whether a "select count(...)" query, with `id` bound to its one parameter when given,
    // counts more than 0.
    static bool countsAny(SQLite::Database& database, const char* countQuery, std::optional<qint64> id = {});

    // Whether `table` has a column named `column` (a later build's column an older file lacks).
    static bool hasColumn(SQLite::Database& database, const char* table, const char* column);

    // "a=?,b=?" for the columns "a,b": the set clause that writes a whole row as the insert of
    // the same columns does.
    static std::string assignments(const char* columns);

    // How far a commit reaches before it returns.
    enum class Durability {
        // The disk: what the device acts on next (a request going out, a record the salesperson
        // is told is kept) survives a power cut. The default of every commit.
        Synced,
        // The file's write-ahead log, reaching the disk with the next synced commit or
        // checkpoint. A power cut may take it back, and every commit after it, never one before
        // it: as if the app had been killed just before it. Only for what a kill there could
        // lose too, which the next pass derives again (an upload's answer, a look-up's verdicts,
        // a settled record's removal).
        Logged,
    };

    // Runs `write` in one exclusive transaction: all of it is kept, or nothing when it throws.
    template <typename Write>
    static bool inTransaction(SQLite::Database& database, Write write, Durability durability = Durability::Synced) {
        const LoggedCommit logged(database, durability);
        SQLite::Transaction transaction(database, SQLite::TransactionBehavior::EXCLUSIVE);
        write();
        transaction.commit();
        return true;
    }

    // Runs a prepared write and readies it for the next binds.
    static void runOnce(SQLite::Statement& statement);

    // Which rows of a queue table a record means: the row it was read from when it knows its
    // row id, else every row of its time (the key the timeline matches it by).
    struct QueueRows {
        std::string condition;
        qint64 key;
    };
    static QueueRows queueRows(std::optional<qint64> rowID, qint64 time);

    template <typename Read> static auto rows(SQLite::Statement& query, Read read, qsizetype expected = 0) {
        QList<decltype(read(query))> records;
        records.reserve(expected);
        while (query.executeStep()) {
            records.append(read(query));
        }
        return records;
    }

private:
    // While it lives, the connection's commits go unsynced when `durability` allows it and the
    // file keeps a write-ahead log (a rollback journal's unsynced commit could tear the file).
    class LoggedCommit {
    public:
        LoggedCommit(SQLite::Database& database, Durability durability);
        ~LoggedCommit();
        LoggedCommit(const LoggedCommit&) = delete;
        LoggedCommit& operator=(const LoggedCommit&) = delete;

    private:
        SQLite::Database* relaxed_ = nullptr;
    };
};
