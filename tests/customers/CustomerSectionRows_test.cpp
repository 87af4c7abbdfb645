#include "customers/CustomerSectionRows.h"

#include <gtest/gtest.h>

#include <QList>

#include <memory>
#include <random>
#include <vector>

namespace {

using Entry = CustomerSectionRows::Entry;
constexpr qsizetype kChunk = CustomerSectionRows::kChunkRows;

Entry entryWith(qint64 cid) {
    auto entry = std::make_shared<CustomerBookEntity>();
    entry->cid = cid;
    return entry;
}

// Each row's key is its cid, so the order of keys and entries can be checked apart.
CustomerSectionRows sectionOf(qsizetype count) {
    QList<Entry> entries;
    QList<quint64> keys;
    for (qsizetype i = 0; i < count; ++i) {
        entries.append(entryWith(i));
        keys.append(quint64(i));
    }
    return CustomerSectionRows(entries, keys);
}

// What the section holds, read every way it can be read: by row, by iteration and as a list.
// A standard vector: Qt 6.4 compares two empty lists by handing memcmp a null pointer.
std::vector<qint64> cidsOf(const CustomerSectionRows& section) {
    std::vector<qint64> byRow;
    for (qsizetype row = 0; row < section.size(); ++row) {
        EXPECT_EQ(section.keyAt(row), quint64(section.at(row)->cid)) << "row " << row;
        byRow.push_back(section.at(row)->cid);
    }
    std::vector<qint64> iterated;
    for (const Entry& entry : section) {
        iterated.push_back(entry->cid);
    }
    std::vector<qint64> listed;
    for (const Entry& entry : section.toList()) {
        listed.push_back(entry->cid);
    }
    EXPECT_EQ(iterated, byRow);
    EXPECT_EQ(listed, byRow);
    EXPECT_EQ(section.isEmpty(), byRow.empty());
    return byRow;
}

// Sizes around the chunk's bounds: a build in several chunks, a chunk that fills and splits,
// one that empties and goes or shrinks and joins its neighbour.
TEST(CustomerSectionRows, InsertsAndRemovesAtEveryPlaceLikeAPlainList) {
    for (const qsizetype count :
         {qsizetype(0), qsizetype(1), kChunk / 2, kChunk / 2 + 1, kChunk, 3 * kChunk + 5}) {
        for (qsizetype row = 0; row <= count; row += std::max<qsizetype>(1, count / 40)) {
            CustomerSectionRows section = sectionOf(count);
            std::vector<qint64> expected = cidsOf(section);
            section.insert(row, entryWith(-1), quint64(-1));
            expected.insert(expected.begin() + row, -1);
            EXPECT_EQ(cidsOf(section), expected) << count << " insert at " << row;
        }
        for (qsizetype row = 0; row < count; row += std::max<qsizetype>(1, count / 40)) {
            CustomerSectionRows section = sectionOf(count);
            std::vector<qint64> expected = cidsOf(section);
            section.removeAt(row);
            expected.erase(expected.begin() + row);
            EXPECT_EQ(cidsOf(section), expected) << count << " remove at " << row;
        }
    }
}

// Long runs that grow the section past many chunks and shrink it to nothing, twice: every
// chunk splits and joins on the way, and every row removed is released once and no other.
TEST(CustomerSectionRows, LongRunsKeepTheOrderAndReleaseEveryRemovedRow) {
    std::mt19937 random(20261215);
    CustomerSectionRows section;
    std::vector<qint64> expected;
    for (const int growOutOf10 : {8, 2, 8, 2}) {
        for (int step = 0; step < 6000; ++step) {
            const bool grow = expected.empty() || int(random() % 10) < growOutOf10;
            if (grow) {
                const qsizetype row = qsizetype(random() % (expected.size() + 1));
                section.insert(row, entryWith(step), quint64(step));
                expected.insert(expected.begin() + row, step);
            } else {
                const qsizetype row = qsizetype(random() % expected.size());
                const std::weak_ptr<CustomerBookEntity> removed = section.at(row);
                section.removeAt(row);
                expected.erase(expected.begin() + row);
                ASSERT_TRUE(removed.expired()) << step;
            }
            ASSERT_EQ(section.size(), qsizetype(expected.size()));
        }
        ASSERT_EQ(cidsOf(section), expected);
    }
    for (const Entry& entry : section) {
        EXPECT_EQ(entry.use_count(), 1);
    }
}

TEST(CustomerSectionRows, AValueOutsideTheSectionIsNull) {
    const CustomerSectionRows section = sectionOf(3);
    EXPECT_EQ(section.value(-1), nullptr);
    EXPECT_EQ(section.value(3), nullptr);
    EXPECT_EQ(section.value(2)->cid, 2);
    EXPECT_EQ(section.first()->cid, 0);
    EXPECT_EQ(section.last()->cid, 2);
    EXPECT_EQ(CustomerSectionRows().value(0), nullptr);
}

// The point is found wherever it falls: before every row, at a chunk's bound, inside a chunk,
// after every row.
TEST(CustomerSectionRows, ThePartitionPointIsTheFirstRowRefused) {
    const qsizetype count = 4 * kChunk;
    const CustomerSectionRows section = sectionOf(count);
    for (const qsizetype point :
         {qsizetype(0), qsizetype(1), kChunk / 2, kChunk / 2 + 1, kChunk + 7, count - 1, count}) {
        EXPECT_EQ(
            section.partitionPoint([point](quint64 key, const Entry&) { return qsizetype(key) < point; }),
            point);
        EXPECT_EQ(section.partitionPoint([point](quint64, const Entry& entry) { return entry->cid < point; }),
                  point);
    }
    EXPECT_EQ(CustomerSectionRows().partitionPoint([](quint64, const Entry&) { return true; }), 0);
}

// A reader's copy keeps what it was given while the book changes the section.
TEST(CustomerSectionRows, ACopyKeepsItsRowsWhileTheSectionChanges) {
    CustomerSectionRows section = sectionOf(2 * kChunk);
    const CustomerSectionRows copy = section;
    const std::vector<qint64> before = cidsOf(copy);
    section.removeAt(5);
    section.insert(kChunk, entryWith(-1), quint64(-1));
    EXPECT_EQ(cidsOf(copy), before);
    EXPECT_EQ(section.at(kChunk)->cid, -1);
}

} // namespace
