#pragma once

#include <QString>

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include <optional>

// Moving values between records and statements: every bind is positional, a text that is not
// set is written as the empty text (never NULL, which "not null" columns refuse), an unset
// number as NULL, and a NULL column reads as 0 or as no text.
class SqlValues {
public:
    static void bindText(SQLite::Statement& statement, int index, const QString& text);
    static void bindInteger(SQLite::Statement& statement, int index, qint64 value);
    static void bindInteger(SQLite::Statement& statement, int index, std::optional<qint64> value);

    static QString text(const SQLite::Column& column);
    static qint64 integer(const SQLite::Column& column);
    // A number that may be unset: NULL reads as nothing.
    static std::optional<qint64> optionalInteger(const SQLite::Column& column);

    // A LIKE pattern that finds `keyword` anywhere, "%" and "_" in it matching themselves.
    // The statement must say `LIKE ? ESCAPE '\'`.
    static QString containsPattern(const QString& keyword);
};
