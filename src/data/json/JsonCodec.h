#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <concepts>
#include <utility>
#include <optional>
#include <type_traits>

// A record type of the mapping layer: it builds itself from a JSON object and writes itself
// back (see BaseData).
template <class T>
concept JsonRecord = requires(const QJsonObject& object, QString* error, const T& record) {
    { T::fromJson(object, error) } -> std::same_as<std::optional<T>>;
    { record.toJson() } -> std::same_as<QJsonObject>;
};

// The default conversion of each field type between JSON and the record. Reading is lenient
// where servers commonly are (numbers sent as text, text fields given numbers) and refuses what
// cannot be meant (an object for a number); a refusal answers nothing and says why in `error`.
template <class T> struct JsonCodec;

namespace JsonCodecText {
std::optional<qint64> integer(const QJsonValue& value);
// Stricter than integer(): a number without a fraction, or a text of decimal digits (with an
// optional sign), within 64 bits. For keys, where a cut-off fraction would name another record.
std::optional<qint64> wholeNumber(const QJsonValue& value);
std::optional<double> number(const QJsonValue& value);
std::optional<bool> boolean(const QJsonValue& value);
std::optional<QString> text(const QJsonValue& value);
QString typeName(const QJsonValue& value);
QString describe(const QJsonValue& value);
void setError(QString* error, const QString& message);
} // namespace JsonCodecText

template <> struct JsonCodec<bool> {
    static std::optional<bool> read(const QJsonValue& value, QString* error) {
        auto result = JsonCodecText::boolean(value);
        if (!result) JsonCodecText::setError(error, "expected a flag, got " + JsonCodecText::typeName(value));
        return result;
    }
    static QJsonValue write(bool value) { return value; }
};

// A value outside the field type's range is refused: wrapped, it would be another number.
template <std::integral T> struct JsonCodec<T> {
    static std::optional<T> read(const QJsonValue& value, QString* error) {
        const auto result = JsonCodecText::integer(value);
        if (!result) {
            JsonCodecText::setError(error, "expected an integer, got " + JsonCodecText::typeName(value));
            return std::nullopt;
        }
        if (!std::in_range<T>(*result)) {
            JsonCodecText::setError(error, "integer out of range: " + JsonCodecText::describe(value));
            return std::nullopt;
        }
        return static_cast<T>(*result);
    }
    static QJsonValue write(T value) { return QJsonValue(qint64(value)); }
};

template <std::floating_point T> struct JsonCodec<T> {
    static std::optional<T> read(const QJsonValue& value, QString* error) {
        const auto result = JsonCodecText::number(value);
        if (!result) {
            JsonCodecText::setError(error, "expected a number, got " + JsonCodecText::typeName(value));
            return std::nullopt;
        }
        return static_cast<T>(*result);
    }
    static QJsonValue write(T value) { return double(value); }
};

template <> struct JsonCodec<QString> {
    static std::optional<QString> read(const QJsonValue& value, QString* error) {
        auto result = JsonCodecText::text(value);
        if (!result) JsonCodecText::setError(error, "expected a text, got " + JsonCodecText::typeName(value));
        return result;
    }
    static QJsonValue write(const QString& value) { return value; }
};

template <> struct JsonCodec<QJsonValue> {
    static std::optional<QJsonValue> read(const QJsonValue& value, QString*) { return value; }
    static QJsonValue write(const QJsonValue& value) { return value; }
};

template <> struct JsonCodec<QJsonObject> {
    static std::optional<QJsonObject> read(const QJsonValue& value, QString* error) {
        if (!value.isObject()) {
            JsonCodecText::setError(error, "expected an object, got " + JsonCodecText::typeName(value));
            return std::nullopt;
        }
        return value.toObject();
    }
    static QJsonValue write(const QJsonObject& value) { return value; }
};

template <> struct JsonCodec<QJsonArray> {
    static std::optional<QJsonArray> read(const QJsonValue& value, QString* error) {
        if (!value.isArray()) {
            JsonCodecText::setError(error, "expected a list, got " + JsonCodecText::typeName(value));
            return std::nullopt;
        }
        return value.toArray();
    }
    static QJsonValue write(const QJsonArray& value) { return value; }
};

template <JsonRecord T> struct JsonCodec<T> {
    static std::optional<T> read(const QJsonValue& value, QString* error) {
        if (!value.isObject()) {
            JsonCodecText::setError(error, "expected an object, got " + JsonCodecText::typeName(value));
            return std::nullopt;
        }
        return T::fromJson(value.toObject(), error);
    }
    static QJsonValue write(const T& value) { return value.toJson(); }
};

template <class T> struct JsonCodec<QList<T>> {
    static std::optional<QList<T>> read(const QJsonValue& value, QString* error) {
        if (!value.isArray()) {
            JsonCodecText::setError(error, "expected a list, got " + JsonCodecText::typeName(value));
            return std::nullopt;
        }
        const QJsonArray array = value.toArray();
        QList<T> items;
        items.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            QString itemError;
            auto item = JsonCodec<T>::read(array.at(i), &itemError);
            if (!item) {
                JsonCodecText::setError(error, QString("[%1]: %2").arg(i).arg(itemError));
                return std::nullopt;
            }
            items.append(std::move(*item));
        }
        return items;
    }
    static QJsonValue write(const QList<T>& values) {
        QJsonArray array;
        for (const T& value : values) {
            array.append(JsonCodec<T>::write(value));
        }
        return array;
    }
};
