/*
 * Runs the same insertions and removals on a QList and on a std::vector and expects both to end up
 * in the same order. Rows are shared pointers told apart by their cid, so a lost, doubled or
 * misplaced element shows in the values read back. Small lists are tried at each position, a long
 * random run also watches who owns the rows, and a last case uses plain integers.
 */
#include "customers/CustomerBookEntity.h"
#include "customers/ShorterSideShift.h"

#include <gtest/gtest.h>

#include <QList>

#include <memory>
#include <random>
#include <vector>

namespace {

using Row = std::shared_ptr<CustomerBookEntity>;

Row rowWith(qint64 cid) {
    auto row = std::make_shared<CustomerBookEntity>();
    row->cid = cid;
    return row;
}

// A standard vector: Qt 6.4 compares two empty lists by handing memcmp a null pointer.
std::vector<qint64> valuesOf(const QList<Row>& rows) {
    std::vector<qint64> values;
    for (const Row& row : rows) {
        values.push_back(row->cid);
    }
    return values;
}

QList<Row> rowsOf(int count) {
    QList<Row> rows;
    for (int i = 0; i < count; ++i) {
        rows.append(rowWith(i));
    }
    return rows;
}

TEST(ShorterSideShift, InsertsAndRemovesAtEveryPlaceLikeAPlainList) {
    for (const int count : {0, 1, 2, 7, 8}) {
        for (int row = 0; row <= count; ++row) {
            QList<Row> shifted = rowsOf(count);
            std::vector<qint64> expected = valuesOf(shifted);
            ShorterSideShift::insert(shifted, row, rowWith(-1));
            // When row equals count, begin() + row is end(), so the append case is covered too.
            // The -1 cannot be mistaken for a row of rowsOf, whose ids start at 0.
            expected.insert(expected.begin() + row, -1);
            EXPECT_EQ(valuesOf(shifted), expected) << count << " insert at " << row;
        }
        for (int row = 0; row < count; ++row) {
            QList<Row> shifted = rowsOf(count);
            std::vector<qint64> expected = valuesOf(shifted);
            ShorterSideShift::removeAt(shifted, row);
            expected.erase(expected.begin() + row);
            EXPECT_EQ(valuesOf(shifted), expected) << count << " remove at " << row;
        }
    }
}

// Many changes at random places, so the list's spare room at both ends runs out and is
// regrown; every row removed is released once and no other.
TEST(ShorterSideShift, LongRunsKeepTheOrderAndReleaseEveryRemovedRow) {
    // A fixed seed repeats the same steps on each run, so the step number in a failure can be
    // reproduced.
    std::mt19937 random(20261215);
    QList<Row> shifted = rowsOf(300);
    std::vector<qint64> expected = valuesOf(shifted);
    std::weak_ptr<CustomerBookEntity> removed;
    for (int step = 0; step < 20000; ++step) {
        // An empty list must grow: the other branch takes a remainder by size(), which would then
        // divide by zero.
        const bool grow = shifted.isEmpty() || random() % 2 == 0;
        if (grow) {
            const qsizetype row = qsizetype(random() % (shifted.size() + 1));
            ShorterSideShift::insert(shifted, row, rowWith(step));
            expected.insert(expected.begin() + row, step);
        } else {
            const qsizetype row = qsizetype(random() % shifted.size());
            // A weak pointer adds no owner, so it expires only if the list drops its last
            // reference during the removal.
            removed = shifted.at(row);
            ShorterSideShift::removeAt(shifted, row);
            expected.erase(expected.begin() + row);
            ASSERT_TRUE(removed.expired()) << step;
        }
    }
    EXPECT_EQ(valuesOf(shifted), expected);
    for (const Row& row : shifted) {
        // Iterating by reference adds no owner either; a copy left behind by a shift would make
        // this 2.
        EXPECT_EQ(row.use_count(), 1);
    }
}

TEST(ShorterSideShift, PlainValuesShiftToo) {
    QList<quint64> keys = {10, 20, 30, 40, 50, 60};
    // The insertion gives 10, 15, 20, 30, 40, 50, 60, so index 5 is then 50 and index 0 is 10.
    ShorterSideShift::insert(keys, 1, quint64(15));
    ShorterSideShift::removeAt(keys, 5);
    ShorterSideShift::removeAt(keys, 0);
    EXPECT_EQ(keys, (QList<quint64>{15, 20, 30, 40, 60}));
}

} // namespace
