#pragma once

#include <QJsonValue>

#include <functional>
#include <optional>

// A reversible conversion of one record field between its JSON form and the value the record
// holds (a millisecond time held as seconds, a level code held as its label).
// `fromJson` answers nothing when the JSON value cannot be converted: the mapping reports an
// error. It never sees null or a missing key; those leave the field unset. Without `toJson`
// the field is not written back to JSON.
template <class T> struct JsonConverter {
    std::function<std::optional<T>(const QJsonValue&)> fromJson;
    std::function<QJsonValue(const T&)> toJson;
};

// Converters that many records share.
namespace JsonConverters {

// JSON times are milliseconds since 1970; records hold whole seconds.
JsonConverter<qint64> millisecondsToSeconds();

} // namespace JsonConverters
