#pragma once

#include <QByteArray>
#include <QString>

#include <SQLiteCpp/Column.h>

#include <vector>

// Reads one text column whose values repeat down a long result (levels, states, car types,
// places): each distinct value becomes a QString once, and every later row with that value
// shares it, which spares an allocation and a conversion per field. Past kMaxDistinct values
// the column is read as usual. Gives exactly what SqlValues::text gives.
class RepeatedTextColumn {
public:
    static constexpr std::size_t kMaxDistinct = 16;

    QString text(const SQLite::Column& column);

private:
    struct Seen {
        QByteArray utf8;
        QString text;
    };
    std::vector<Seen> seen_;
};
