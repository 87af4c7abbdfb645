/*
 * Keeps a section's rows in order across chunks, with ends_ holding the running row total after
 * each chunk. insert and removeAt change one chunk, shift the totals from there on, then split or
 * join chunks. chunks_, ends_ and size_ must change together, and no chunk may stay empty, since
 * iteration and partitionPoint read a row from the chunks they visit.
 */
#include "customers/CustomerSectionRows.h"

namespace {

// A full build leaves each chunk half full, so the first changes split none.
constexpr qsizetype kBuiltChunkRows = CustomerSectionRows::kChunkRows / 2;

// A chunk that shrinks below this joins a neighbour that has room for it.
constexpr qsizetype kJoinBelow = CustomerSectionRows::kChunkRows / 4;

} // namespace

// 300 entries make chunks of 128, 128 and 44 rows, with ends_ 128, 256, 300.
CustomerSectionRows::CustomerSectionRows(const QList<Entry>& entries, const QList<quint64>& keys) {
    for (qsizetype start = 0; start < entries.size(); start += kBuiltChunkRows) {
        const qsizetype end = std::min(entries.size(), start + kBuiltChunkRows);
        QList<Row> chunk;
        chunk.reserve(end - start);
        for (qsizetype row = start; row < end; ++row) {
            chunk.append({keys.at(row), entries.at(row)});
        }
        chunks_.append(chunk);
        ends_.append(end);
    }
    size_ = entries.size();
}

QList<CustomerSectionRows::Entry> CustomerSectionRows::toList() const {
    QList<Entry> list;
    list.reserve(size_);
    for (const Entry& entry : *this) {
        list.append(entry);
    }
    return list;
}

void CustomerSectionRows::insert(qsizetype row, const Entry& entry, quint64 key) {
    Q_ASSERT(row >= 0 && row <= size_);
    // find needs at least one chunk; this empty one gets its first row just below.
    if (chunks_.isEmpty()) {
        chunks_.append(QList<Row>());
        ends_.append(0);
    }
    const auto [chunk, offset] = find(row);
    QList<Row>& rows = chunks_[chunk];
    rows.insert(offset, {key, entry});
    ++size_;
    shiftEnds(chunk, 1);
    if (rows.size() <= kChunkRows) {
        return;
    }
    // A full chunk splits in two halves.
    QList<Row> back(rows.cbegin() + rows.size() / 2, rows.cend());
    rows.resize(rows.size() / 2);
    // The old end already fits the back half, so only the front's is added: a lone chunk of 257
    // rows turns ends_ from 257 into 128, 257.
    ends_.insert(chunk, startOf(chunk) + rows.size());
    chunks_.insert(chunk + 1, back);
}

void CustomerSectionRows::removeAt(qsizetype row) {
    Q_ASSERT(row >= 0 && row < size_);
    const auto [chunk, offset] = find(row);
    QList<Row>& rows = chunks_[chunk];
    rows.removeAt(offset);
    --size_;
    shiftEnds(chunk, -1);
    if (rows.size() >= kJoinBelow) {
        return;
    }
    // A small chunk joins the smaller of its neighbours when the two fit in one; an empty one goes.
    qsizetype neighbour = -1;
    if (chunk > 0) {
        neighbour = chunk - 1;
    }
    if (chunk + 1 < chunks_.size() &&
        (neighbour < 0 || chunks_.at(chunk + 1).size() < chunks_.at(neighbour).size())) {
        neighbour = chunk + 1;
    }
    // An empty chunk passes this test even without a neighbour, so removing the last row leaves no
    // chunk at all.
    if (!rows.isEmpty() && (neighbour < 0 || chunks_.at(neighbour).size() + rows.size() > kChunkRows)) {
        return;
    }
    // Appending the later chunk to the earlier keeps the row order, whichever neighbour was
    // picked.
    const qsizetype front = neighbour >= 0 ? std::min(chunk, neighbour) : chunk;
    if (neighbour >= 0) {
        chunks_[front].append(chunks_.at(front + 1));
    }
    // The front chunk now ends where the later one did.
    chunks_.removeAt(neighbour >= 0 ? front + 1 : chunk);
    // Chunks of 128 and 62 rows have ends 128, 190; dropping 128 leaves 190 for the joined chunk.
    ends_.removeAt(neighbour >= 0 ? front : chunk);
}

const CustomerSectionRows::Row& CustomerSectionRows::rowAt(qsizetype row) const {
    Q_ASSERT(row >= 0 && row < size_);
    const auto [chunk, offset] = find(row);
    return chunks_.at(chunk).at(offset);
}

std::pair<qsizetype, qsizetype> CustomerSectionRows::find(qsizetype row) const {
    // With ends_ 128, 256, 300, row 128 opens chunk 1. Row 300, an insert at the end, is held to
    // the last chunk at offset 44.
    const qsizetype chunk = std::min(
        qsizetype(std::upper_bound(ends_.cbegin(), ends_.cend(), row) - ends_.cbegin()), ends_.size() - 1);
    return {chunk, row - startOf(chunk)};
}

void CustomerSectionRows::shiftEnds(qsizetype fromChunk, qsizetype by) {
    for (qsizetype chunk = fromChunk; chunk < ends_.size(); ++chunk) {
        ends_[chunk] += by;
    }
}

CustomerSectionRows::const_iterator& CustomerSectionRows::const_iterator::operator++() {
    // Stepping off the last chunk gives the next chunk index with offset 0, which equals end().
    if (++offset_ == rows_->chunks_.at(chunk_).size()) {
        ++chunk_;
        offset_ = 0;
    }
    return *this;
}
