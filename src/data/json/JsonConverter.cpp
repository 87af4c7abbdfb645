#include "data/json/JsonConverter.h"

#include "data/json/JsonCodec.h"

JsonConverter<qint64> JsonConverters::millisecondsToSeconds() {
    return {[](const QJsonValue& json) -> std::optional<qint64> {
                const auto milliseconds = JsonCodecText::integer(json);
                return milliseconds ? std::optional<qint64>(*milliseconds / 1000) : std::nullopt;
            },
            [](const qint64& seconds) { return QJsonValue(seconds * 1000); }};
}
