#pragma once

#include "data/store/ContactInfoData.h"
#include "detail/ContactDetailEntity.h"
#include "detail/DealEntity.h"
#include "detail/OrderDetailEntity.h"
#include "detail/TimeDetailEntity.h"
#include "detail/TraceDetailEntity.h"

#include <memory>
#include <variant>

// One entry of a customer's timeline: a server record of one of the four kinds, a queued
// contact as the contact queue holds it, or a date line. Entries share their record, so a
// flag the detail page sets on it (editable, waiting for upload) shows wherever it is listed.
class DetailRecord {
public:
    using Value = std::variant<std::shared_ptr<OrderDetailEntity>, std::shared_ptr<ContactDetailEntity>,
                               std::shared_ptr<TraceDetailEntity>, std::shared_ptr<DealEntity>,
                               std::shared_ptr<ContactInfoData>, std::shared_ptr<TimeDetailEntity>>;

    template <typename Record> DetailRecord(std::shared_ptr<Record> record) : value_(std::move(record)) {}

    // A shared copy of `record`.
    template <typename Record> static DetailRecord copyOf(const Record& record) {
        return DetailRecord(std::make_shared<Record>(record));
    }

    // Seconds since 1970: the record's time, a date line's `timeNumber`.
    qint64 time() const;

    // The record when it is of that kind, else null.
    template <typename Record> std::shared_ptr<Record> as() const {
        const auto* held = std::get_if<std::shared_ptr<Record>>(&value_);
        return held ? *held : nullptr;
    }
private:
    Value value_;
};
