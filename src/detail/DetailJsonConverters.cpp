/*
 * Converts server timestamps to text while records are decoded, with no value when the JSON gives
 * no integer.
 */
#include "detail/DetailJsonConverters.h"

#include "data/json/JsonCodec.h"
#include "util/Utility_Time.h"

JsonConverter<QString> DetailJsonConverters::timeOfDay() {
    return {[](const QJsonValue& json) -> std::optional<QString> {
                const std::optional<qint64> milliseconds = JsonCodecText::integer(json);
                // Integer division drops the fraction: 61999 ms becomes 61 s.
                return milliseconds
                           ? std::optional<QString>(Utility_Time::getHHmm(double(*milliseconds / 1000)))
                           : std::nullopt;
            },
            nullptr};
}
