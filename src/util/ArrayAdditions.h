#pragma once

#include <QList>

#include <optional>

class ArrayAdditions {
public:
    // The element at the index, or nothing when the index is past the end.
    template <typename T> static std::optional<T> objectAtIndexSafe(const QList<T>& list, quint64 index) {
        if (index >= quint64(list.size())) {
            return std::nullopt;
        }
        return list.at(qsizetype(index));
    }
};
