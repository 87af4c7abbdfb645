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

    // "a=?,b=?" for the columns "a,b": the set clause that writes a whole row as the insert of
    // the same columns does.
    static std::string assignments(const char* columns);

    // Runs `write` in one exclusive transaction: all of it is kept, or nothing when it throws.
    template <typename Write> static bool inTransaction(SQLite::Database& database, Write write) {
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
};
