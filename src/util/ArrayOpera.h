#pragma once

#include <QStringList>

class ArrayOpera {
public:
    // The text at the index, or the empty text when the index is past the end.
    static QString objectAtIndexProtect(const QStringList& list, quint64 index) {
        return index < quint64(list.size()) ? list.at(qsizetype(index)) : QString();
    }
};
