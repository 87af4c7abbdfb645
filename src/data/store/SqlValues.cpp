#include "data/store/SqlValues.h"

void SqlValues::bindText(SQLite::Statement& statement, int index, const QString& text) {
    statement.bind(index, text.toStdString());
}

void SqlValues::bindInteger(SQLite::Statement& statement, int index, qint64 value) {
    statement.bind(index, static_cast<int64_t>(value));
}

void SqlValues::bindInteger(SQLite::Statement& statement, int index, std::optional<qint64> value) {
    if (value) {
        bindInteger(statement, index, *value);
    } else {
        statement.bind(index);
    }
}

QString SqlValues::text(const SQLite::Column& column) {
    // Asked first, as it answers no text for NULL: one call fewer per value than asking the
    // type first. Before getBytes: the byte count is of the text form.
    const char* utf8 = column.getText(nullptr);
    if (!utf8 && column.isNull()) {
        return QString();
    }
    return QString::fromUtf8(utf8 ? utf8 : "", column.getBytes());
}

qint64 SqlValues::integer(const SQLite::Column& column) { return column.getInt64(); }

std::optional<qint64> SqlValues::optionalInteger(const SQLite::Column& column) {
    if (column.isNull()) {
        return std::nullopt;
    }
    return column.getInt64();
}

QString SqlValues::containsPattern(const QString& keyword) {
    QString escaped;
    escaped.reserve(keyword.size() + 2);
    for (const QChar character : keyword) {
        if (character == u'\\' || character == u'%' || character == u'_') {
            escaped += u'\\';
        }
        escaped += character;
    }
    return u'%' + escaped + u'%';
}
