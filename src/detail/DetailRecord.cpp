/*
 * Finds a timeline entry's time whatever record it holds; a date line takes the non-template
 * overload, a null record gives 0.
 */
#include "detail/DetailRecord.h"

namespace {

template <typename Record> qint64 timeOf(const Record& record) {
    return record.time;
}
qint64 timeOf(const TimeDetailEntity& header) {
    return header.timeNumber;
}

} // namespace

qint64 DetailRecord::time() const {
    return std::visit([](const auto& record) { return record ? timeOf(*record) : qint64(0); }, value_);
}
