/*
 * Keeps one set of keys for the whole process, each made of database path, kind and row number.
 * Pages fill and empty it through hold() and release(), and both record overloads of isHeld()
 * build their key through rowOf(), so the sides agree.
 */
#include "data/sync/UploadsInFlight.h"

#include "data/store/ContactQueueDB.h"
#include "data/store/DBHelper.h"
#include "data/store/TraceDB.h"

#include <set>
#include <tuple>

namespace {

using Key = std::tuple<QString, int, qint64>;

std::set<Key>& held() {
    static std::set<Key> rows;
    return rows;
}

Key keyOf(const UploadsInFlight::Row& row) {
    return {row.file, int(row.kind), row.row};
}

} // namespace

void UploadsInFlight::hold(const Row& row) {
    // A set does not count: a row held twice is free again after one release.
    held().insert(keyOf(row));
}

void UploadsInFlight::release(const Row& row) {
    held().erase(keyOf(row));
}

bool UploadsInFlight::isHeld(const Row& row) {
    return held().count(keyOf(row)) > 0;
}

UploadsInFlight::Row UploadsInFlight::rowOf(const DatabaseTable& table, UploadLedgerEntry::Kind kind, qint64 row) {
    // The table's queue may be gone by now; the row then carries no path.
    const std::shared_ptr<DatabaseQueue> queue = table.dbQueue().lock();
    return {queue ? queue->path() : QString(), kind, row};
}

bool UploadsInFlight::isHeld(const ContactInfoData& record) {
    return isHeld(rowOf(*DBHelper::sharedInstance()->contactQueueDB(), UploadLedgerEntry::Kind::Contact,
                        record.ID.value_or(0)));
}

bool UploadsInFlight::isHeld(const TraceDetailEntity& note) {
    return isHeld(rowOf(*DBHelper::sharedInstance()->traceDB(), UploadLedgerEntry::Kind::Note,
                        note.queueRowID.value_or(0)));
}
