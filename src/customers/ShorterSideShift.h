#pragma once

#include <QList>
#include <QTypeInfo>

#include <cstring>
#include <utility>

// Inserts a row into a long list, or removes one, by moving the rows on the shorter side of
// its place. A list keeps spare room at its front as well as at its end, so a row in the front
// half shifts the rows before it instead of all the rows after it: a change anywhere moves at
// most half the list, a quarter on average, where a plain insert or remove moves the rest of
// it. Only for types that move as bytes.
class ShorterSideShift {
public:
    template <typename T> static void insert(QList<T>& list, qsizetype row, T value) {
        static_assert(QTypeInfo<T>::isRelocatable, "rows are moved as bytes");
        if (row > list.size() / 2) {
            list.insert(row, std::move(value));
            return;
        }
        list.prepend(std::move(value));
        carry(list.data(), 0, row);
    }

    template <typename T> static void removeAt(QList<T>& list, qsizetype row) {
        static_assert(QTypeInfo<T>::isRelocatable, "rows are moved as bytes");
        if (row >= list.size() / 2) {
            list.removeAt(row);
            return;
        }
        carry(list.data(), row, 0);
        list.removeFirst();
    }

private:
    // Takes the row at `from` to `to`, the rows between moving one place towards `from`.
    template <typename T> static void carry(T* rows, qsizetype from, qsizetype to) {
        if (from == to) {
            return;
        }
        alignas(T) unsigned char held[sizeof(T)];
        std::memcpy(held, static_cast<void*>(rows + from), sizeof(T));
        if (from < to) {
            std::memmove(static_cast<void*>(rows + from), static_cast<void*>(rows + from + 1),
                         size_t(to - from) * sizeof(T));
        } else {
            std::memmove(static_cast<void*>(rows + to + 1), static_cast<void*>(rows + to),
                         size_t(from - to) * sizeof(T));
        }
        std::memcpy(static_cast<void*>(rows + to), held, sizeof(T));
    }
};
