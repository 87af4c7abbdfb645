/*
 * Builds converters as pairs of functions, one reading a JSON value and one writing the text back.
 * The level and state converters share one range-checked path and differ only in the table
 * functions they pass.
 */
#include "customers/CustomerJsonConverters.h"

#include "customers/LevelTransformHelper.h"
#include "data/json/JsonCodec.h"
#include "util/TransformHelpManager.h"

#include <limits>

namespace {

// The code's text; the empty text when the value is no number or out of range.
JsonConverter<QString> codeText(QString (*toText)(int), int (*toCode)(const QString&)) {
    // The number is read as 64 bits and checked against int before the cast, so 4294967297 gives
    // the empty text instead of being cut down to 1.
    return {[toText](const QJsonValue& json) -> std::optional<QString> {
                const std::optional<qint64> code = JsonCodecText::integer(json);
                const bool fits = code && *code >= std::numeric_limits<int>::min() &&
                                  *code <= std::numeric_limits<int>::max();
                return fits ? toText(int(*code)) : QString();
            },
            [toCode](const QString& text) { return QJsonValue(toCode(text)); }};
}

} // namespace

JsonConverter<QString> CustomerJsonConverters::levelText() {
    return codeText(&LevelTransformHelper::transformEMarkLevelToString, &LevelTransformHelper::transformStringToEMarkLevel);
}

JsonConverter<QString> CustomerJsonConverters::stateText() {
    return codeText(&LevelTransformHelper::transformETracestateToString,
                    &LevelTransformHelper::transformStringToETracestate);
}

JsonConverter<QString> CustomerJsonConverters::fullPinYin() {
    // A value that holds no text is converted as the empty string.
    return {[](const QJsonValue& json) -> std::optional<QString> {
                return TransformHelpManager::shareInstance().fullPinYin(JsonCodecText::text(json).value_or(QString()));
            },
            nullptr};
}
