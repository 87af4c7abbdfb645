#pragma once

#include "data/store/SqlStatements.h"
#include "data/store/SqlValues.h"
#include "platform/foundation/Clock.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

// How the records of one upload queue sit in their table: which record field each column
// holds, which columns an update replaces, where a record keeps its row id; and the statements
// of the queue, run on the file's queue by OfflineQueueTable.
//
// A record keeps its running time and boot (Record::runningTime, Record::boot) beside its wall
// time: the upload rule's time of it.
//
// Rows are read newest first by their "time" column and found per customer by "cid". A record
// read back carries its row id and has noUploaded set. A record that knows its row id is
// updated and deleted by that row alone, else by every row of its `time` (the key the
// timeline matches a record by), so two records of the same second stay two records.
//
// Made once and kept for the whole process: queued work refers to it after the table object
// that queued it may be gone.
template <typename Record> class OfflineQueueLayout {
public:
    using Records = QList<Record>;
    using Field =
        std::variant<qint64 Record::*, std::optional<qint64> Record::*, QString Record::*, bool Record::*>;

    // One column and the record field it holds. A column may be written from another field
    // than the one it is read back into.
    struct Column {
        Column(const char* name, Field field) : name(name), read(field), written(field) {}
        Column(const char* name, Field read, Field written) : name(name), read(read), written(written) {}
        const char* name;
        Field read;
        Field written;
    };

    // `columns` in any order, without the row id; `updated` names those an update replaces.
    OfflineQueueLayout(const char* table, QList<Column> columns, const QStringList& updated,
                       std::optional<qint64> Record::*rowID)
        : columns_(std::move(columns)), rowID_(rowID) {
        QStringList names;
        QStringList assignments;
        for (const Column& column : columns_) {
            names.append(QString::fromLatin1(column.name));
            if (updated.contains(QLatin1String(column.name))) {
                updated_.append(column);
                assignments.append(names.last() + QStringLiteral("=?"));
            }
        }
        const QString name = QString::fromLatin1(table);
        insert_ = QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(name, names.join(','), QStringList(names.size(), QStringLiteral("?")).join(','))
                      .toStdString();
        select_ = QStringLiteral("SELECT id,%1 FROM %2").arg(names.join(','), name).toStdString();
        update_ = QStringLiteral("UPDATE %1 SET %2").arg(name, assignments.join(',')).toStdString();
        mark_ = QStringLiteral("UPDATE %1 SET ").arg(name).toStdString();
        delete_ = QStringLiteral("DELETE FROM %1").arg(name).toStdString();
        count_ = QStringLiteral("select count(0) from %1").arg(name).toStdString();
    }

    // The new row id. A record that keeps no running time is given one by the wall clock.
    qint64 insert(SQLite::Database& database, const Record& record) const {
        Record placed = record;
        if (placed.boot.isEmpty()) {
            placed.runningTime = Clock::runningSecondsAt(placed.time);
            placed.boot = Clock::bootId();
        }
        SQLite::Statement statement(database, insert_);
        bindAll(statement, columns_, placed, 1);
        statement.exec();
        return database.getLastInsertRowid();
    }

    // False for a table whose records are never updated.
    bool update(SQLite::Database& database, const Record& record) const {
        if (updated_.isEmpty()) {
            return false;
        }
        const SqlStatements::QueueRows rows = rowsOf(record);
        SQLite::Statement statement(database, update_ + rows.condition);
        SqlValues::bindInteger(statement, bindAll(statement, updated_, record, 1), rows.key);
        statement.exec();
        return true;
    }

    bool remove(SQLite::Database& database, const Record& record) const {
        return removeRows(database, rowsOf(record));
    }

    bool removeRow(SQLite::Database& database, qint64 rowID) const {
        return removeRows(database, SqlStatements::queueRows(rowID, 0));
    }

    // Removes the record's own row, read first in the same transaction, only while it still
    // holds the record in every column but its flags: an edit that landed since the record was
    // read stays. True when the row is kept for that.
    // The record was settled by the server's answer: a power cut that takes the removal back
    // leaves the row for the next pass, which the ledger tells what the server holds.
    bool removeRowUnlessChanged(SQLite::Database& database, const Record& record) const {
        bool kept = false;
        SqlStatements::inTransaction(
            database, [&] { kept = removeRowUnlessChangedWithin(database, record); },
            SqlStatements::Durability::Logged);
        return kept;
    }

    // The same within a transaction the caller holds.
    bool removeRowUnlessChangedWithin(SQLite::Database& database, const Record& record) const {
        const SqlStatements::QueueRows rows = SqlStatements::queueRows(record.*rowID_, 0);
        SQLite::Statement query(database, select_ + rows.condition);
        SqlValues::bindInteger(query, 1, rows.key);
        const Records now = SqlStatements::rows(query, [this](const SQLite::Statement& row) { return read(row); });
        if (!now.isEmpty() && !holdsTheSame(now.first(), record)) {
            return true;
        }
        removeRows(database, rows);
        return false;
    }

    // Sets the column of `flag` in the row `rowID`; false when no column holds that field.
    bool markRow(SQLite::Database& database, qint64 rowID, bool Record::*flag) const {
        const auto column = std::find_if(columns_.cbegin(), columns_.cend(),
                                         [flag](const Column& each) { return each.written == Field(flag); });
        if (column == columns_.cend()) {
            return false;
        }
        SQLite::Statement statement(database, mark_ + column->name + "=1" +
                                                  SqlStatements::queueRows(rowID, 0).condition);
        SqlValues::bindInteger(statement, 1, rowID);
        statement.exec();
        return true;
    }

    Records all(SQLite::Database& database) const {
        SQLite::Statement query(database, select_ + " ORDER BY time DESC");
        return SqlStatements::rows(query, [this](const SQLite::Statement& row) { return read(row); });
    }

    Records ofCustomer(SQLite::Database& database, qint64 cid) const {
        SQLite::Statement query(database, select_ + " WHERE cid = ? ORDER BY time DESC");
        SqlValues::bindInteger(query, 1, cid);
        return SqlStatements::rows(query, [this](const SQLite::Statement& row) { return read(row); });
    }

    // Gives the rows of another boot, or of none (written before rows kept one), a running time
    // of this boot by the wall clock: made as long before now as their wall time says, so that
    // they are sent with the wall clock's interval, as they always were. Run as the file opens.
    void placeInThisBoot(SQLite::Database& database) const {
        const auto nameOf = [this](Field field) {
            return std::find_if(columns_.cbegin(), columns_.cend(),
                                [field](const Column& column) { return column.read == field; })
                ->name;
        };
        const std::string running = nameOf(&Record::runningTime);
        const std::string boot = nameOf(&Record::boot);
        SQLite::Statement statement(database, mark_ + running + " = ?1 - (?2 - time), " + boot +
                                                  " = ?3 WHERE " + boot + " IS NULL OR " + boot + " IS NOT ?3");
        SqlValues::bindInteger(statement, 1, Clock::runningMSecs() / 1000);
        SqlValues::bindInteger(statement, 2, Clock::currentMSecs() / 1000);
        SqlValues::bindText(statement, 3, Clock::bootId());
        statement.exec();
    }

    bool hasAny(SQLite::Database& database) const {
        return SqlStatements::countsAny(database, count_.c_str());
    }

private:
    SqlStatements::QueueRows rowsOf(const Record& record) const {
        return SqlStatements::queueRows(record.*rowID_, record.time);
    }

    bool removeRows(SQLite::Database& database, const SqlStatements::QueueRows& rows) const {
        SQLite::Statement statement(database, delete_ + rows.condition);
        SqlValues::bindInteger(statement, 1, rows.key);
        statement.exec();
        return true;
    }

    // Binds the written field of each column from `index` on; answers the next free index.
    static int bindAll(SQLite::Statement& statement, const QList<Column>& columns, const Record& record,
                       int index) {
        for (const Column& column : columns) {
            std::visit(
                [&](auto member) {
                    if constexpr (std::is_same_v<decltype(member), QString Record::*>) {
                        SqlValues::bindText(statement, index, record.*member);
                    } else if constexpr (std::is_same_v<decltype(member), bool Record::*>) {
                        // A flag that is not set stays NULL, as the column of a row written
                        // before the flag existed.
                        SqlValues::bindInteger(statement, index,
                                               record.*member ? std::optional<qint64>(1) : std::nullopt);
                    } else {
                        SqlValues::bindInteger(statement, index, record.*member);
                    }
                },
                column.written);
            ++index;
        }
        return index;
    }

    // Whether `a` and `b` hold the same in every column but the flags, which mark the row and
    // are no part of what is sent.
    bool holdsTheSame(const Record& a, const Record& b) const {
        return std::all_of(columns_.cbegin(), columns_.cend(), [&](const Column& column) {
            return std::visit(
                [&](auto member) {
                    if constexpr (std::is_same_v<decltype(member), bool Record::*>) {
                        return true;
                    } else {
                        return a.*member == b.*member;
                    }
                },
                column.read);
        });
    }

    Record read(const SQLite::Statement& row) const {
        Record record;
        record.*rowID_ = SqlValues::integer(row.getColumn(0));
        int index = 1;
        for (const Column& column : columns_) {
            std::visit(
                [&](auto member) {
                    if constexpr (std::is_same_v<decltype(member), QString Record::*>) {
                        record.*member = SqlValues::text(row.getColumn(index));
                    } else if constexpr (std::is_same_v<decltype(member), bool Record::*>) {
                        record.*member = SqlValues::integer(row.getColumn(index)) != 0;
                    } else {
                        record.*member = SqlValues::integer(row.getColumn(index));
                    }
                },
                column.read);
            ++index;
        }
        record.noUploaded = true;
        return record;
    }

    QList<Column> columns_;
    QList<Column> updated_;
    std::optional<qint64> Record::*rowID_;
    std::string insert_;
    std::string select_;
    std::string update_;
    std::string mark_;
    std::string delete_;
    std::string count_;
};
