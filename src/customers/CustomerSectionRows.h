#pragma once

#include "customers/CustomerBookEntity.h"

#include <QList>

#include <algorithm>
#include <iterator>
#include <memory>

// The customers of one level or letter section, in the section's order, each with its sort key
// beside it. The rows are held in chunks of at most a few hundred: placing or removing a customer
// moves the rows of one chunk, however large the section, and finding a row reads the chunks'
// last rows before it reads one chunk.
class CustomerSectionRows {
public:
    using Entry = std::shared_ptr<CustomerBookEntity>;
    struct Row {
        quint64 key = 0;
        Entry entry;
    };
    static constexpr qsizetype kChunkRows = 256;

    CustomerSectionRows() = default;
    // The rows in their order, each with its key; `keys` is as long as `entries`.
    CustomerSectionRows(const QList<Entry>& entries, const QList<quint64>& keys);

    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    const Entry& at(qsizetype row) const { return rowAt(row).entry; }
    quint64 keyAt(qsizetype row) const { return rowAt(row).key; }
    // The entry of that row; null outside the section.
    Entry value(qsizetype row) const { return row >= 0 && row < size_ ? at(row) : Entry(); }
    const Entry& first() const { return at(0); }
    const Entry& last() const { return at(size_ - 1); }
    QList<Entry> toList() const;

    void insert(qsizetype row, const Entry& entry, quint64 key);
    void removeAt(qsizetype row);

    // The first row that `accepts(key, entry)` refuses; the rows must be partitioned on it, every
    // accepted row before every refused one.
    template <typename Accepts> qsizetype partitionPoint(Accepts accepts) const {
        const auto accepted = [&accepts](const Row& row) { return accepts(row.key, row.entry); };
        // The first chunk whose last row is refused holds the point.
        const auto chunk = std::partition_point(
            chunks_.cbegin(), chunks_.cend(), [&](const QList<Row>& rows) { return accepted(rows.last()); });
        if (chunk == chunks_.cend()) {
            return size_;
        }
        return startOf(chunk - chunks_.cbegin()) +
               (std::partition_point(chunk->cbegin(), chunk->cend(), accepted) - chunk->cbegin());
    }

    // Reads the entries in order.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = qsizetype;
        using pointer = const Entry*;
        using reference = const Entry&;

        const_iterator() = default;
        const_iterator(const CustomerSectionRows* rows, qsizetype chunk, qsizetype offset)
            : rows_(rows), chunk_(chunk), offset_(offset) {}
        reference operator*() const { return rows_->chunks_.at(chunk_).at(offset_).entry; }
        pointer operator->() const { return &**this; }
        const_iterator& operator++();
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const {
            return chunk_ == other.chunk_ && offset_ == other.offset_;
        }
        bool operator!=(const const_iterator& other) const { return !(*this == other); }

    private:
        const CustomerSectionRows* rows_ = nullptr;
        qsizetype chunk_ = 0;
        qsizetype offset_ = 0;
    };
    const_iterator begin() const { return const_iterator(this, 0, 0); }
    const_iterator end() const { return const_iterator(this, chunks_.size(), 0); }

private:
    const Row& rowAt(qsizetype row) const;
    // The chunk holding that row, and the row's place in it. A row at the end goes to the last chunk.
    std::pair<qsizetype, qsizetype> find(qsizetype row) const;
    qsizetype startOf(qsizetype chunk) const { return chunk == 0 ? 0 : ends_.at(chunk - 1); }
    void shiftEnds(qsizetype fromChunk, qsizetype by);

    QList<QList<Row>> chunks_; // never an empty one
    QList<qsizetype> ends_;    // the row after each chunk's last
    qsizetype size_ = 0;
};

Q_DECLARE_TYPEINFO(CustomerSectionRows::Row, Q_RELOCATABLE_TYPE);
