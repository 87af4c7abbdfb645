#pragma once

#include "data/json/JsonCodec.h"
#include "data/json/JsonConverter.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

template <class T> struct JsonFieldValueOf {
    using type = T;
};
template <class T> struct JsonFieldValueOf<std::optional<T>> {
    using type = T;
};
// The value a field holds: the field's type, or T for a std::optional<T> field.
template <class T> using JsonFieldValue = typename JsonFieldValueOf<T>::type;

// One row of a record's key map: the property's name, the member it lives in, the JSON key it
// is read from and written to (the property's own name unless given), and an optional
// converter. Nested records, lists of records and optional values need no converter.
//
// Rules: a missing key or a JSON null leaves the field as it was (unset); a value that cannot
// be read as the field's type is a mapping error naming the property and the key.
template <class Record> class JsonField {
public:
    template <class Field>
    JsonField(const char* name, Field Record::*member, const char* key = nullptr)
        : name_(QString::fromUtf8(name)), key_(QString::fromUtf8(key ? key : name)) {
        using Value = JsonFieldValue<Field>;
        bind<Field>(member, [](const QJsonValue& json, QString* error) { return JsonCodec<Value>::read(json, error); },
                    [](const Value& value) { return JsonCodec<Value>::write(value); });
    }

    template <class Field>
    JsonField(const char* name, Field Record::*member, const char* key, JsonConverter<JsonFieldValue<Field>> converter)
        : name_(QString::fromUtf8(name)), key_(QString::fromUtf8(key ? key : name)) {
        using Value = JsonFieldValue<Field>;
        auto fromJson = converter.fromJson;
        auto toJson = converter.toJson;
        bind<Field>(
            member,
            [fromJson](const QJsonValue& json, QString* error) -> std::optional<Value> {
                auto value = fromJson ? fromJson(json) : std::nullopt;
                if (!value) JsonCodecText::setError(error, "cannot convert " + JsonCodecText::describe(json));
                return value;
            },
            toJson);
    }

    const QString& name() const { return name_; }
    const QString& key() const { return key_; }

    // Reads the field from `object`; false (with `error` set) when the value does not fit.
    bool read(Record& record, const QJsonObject& object, QString* error) const {
        const QJsonValue json = object.value(key_);
        if (json.isUndefined() || json.isNull()) {
            return true;
        }
        QString reason;
        if (!read_(record, json, &reason)) {
            JsonCodecText::setError(error, QString("%1 (\"%2\"): %3").arg(name_, key_, reason));
            return false;
        }
        return true;
    }

    // Writes the field under its key; an unset optional and a field without a way back are
    // left out.
    void write(const Record& record, QJsonObject& object) const {
        if (auto json = write_(record)) {
            object.insert(key_, *json);
        }
    }

    // The value as text: texts as they are, numbers in decimal, records and lists as compact
    // JSON, an unset optional as "(null)".
    QString describe(const Record& record) const {
        const auto json = write_(record);
        return json ? JsonCodecText::describe(*json) : QStringLiteral("(null)");
    }

private:
    template <class Field>
    void bind(Field Record::*member,
              std::function<std::optional<JsonFieldValue<Field>>(const QJsonValue&, QString*)> read,
              std::function<QJsonValue(const JsonFieldValue<Field>&)> write) {
        read_ = [member, read](Record& record, const QJsonValue& json, QString* error) {
            auto value = read(json, error);
            if (!value) {
                return false;
            }
            record.*member = std::move(*value);
            return true;
        };
        write_ = [member, write](const Record& record) -> std::optional<QJsonValue> {
            const Field& field = record.*member;
            if (!write) {
                return std::nullopt;
            }
            if constexpr (std::is_same_v<Field, JsonFieldValue<Field>>) {
                return write(field);
            } else {
                return field ? std::optional<QJsonValue>(write(*field)) : std::nullopt;
            }
        };
    }

    QString name_;
    QString key_;
    std::function<bool(Record&, const QJsonValue&, QString*)> read_;
    std::function<std::optional<QJsonValue>(const Record&)> write_;
};
