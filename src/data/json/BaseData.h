#pragma once

#include "data/json/JsonField.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

// The base of the records mapped from JSON. A record is a plain class with public fields that
// derives from BaseData<itself> and declares its key map, one row per mapped field:
//
//   class MResult : public BaseData<MResult> {
//   public:
//       std::optional<qint64> rowCount;
//       QJsonArray list;
//       static const KeyMap& keyMap();
//   };
//
//   const MResult::KeyMap& MResult::keyMap() {
//       static const KeyMap map{
//           {"rowCount", &MResult::rowCount, "rowcount"},
//           {"list", &MResult::list},
//       };
//       return map;
//   }
//
// A row names the property, its member, and the JSON key when it differs from the name; a
// fourth entry gives a converter ({fromJson, toJson}). Fields not in the map are not mapped.
template <class Self> class BaseData {
public:
    using Field = JsonField<Self>;
    using KeyMap = std::vector<Field>;

    // Set by the customer lists once they have worked out a record's reminder label.
    bool isDirty = false;

    // Builds a record from a JSON object; nothing, with the reason in `error`, when a value
    // does not fit its field.
    static std::optional<Self> fromJson(const QJsonObject& object, QString* error = nullptr) {
        Self record;
        for (const Field& field : Self::keyMap()) {
            if (!field.read(record, object, error)) {
                return std::nullopt;
            }
        }
        return record;
    }

    // Builds one record per entry; nothing when any entry is not an object or does not map.
    static std::optional<QList<Self>> fromJsonArray(const QJsonArray& array, QString* error = nullptr) {
        return JsonCodec<QList<Self>>::read(array, error);
    }

    QJsonObject toJson() const {
        QJsonObject object;
        for (const Field& field : Self::keyMap()) {
            field.write(self(), object);
        }
        return object;
    }

    static QJsonArray toJsonArray(const QList<Self>& records) {
        return JsonCodec<QList<Self>>::write(records).toArray();
    }

    // A line feed, then "name=value," and a line feed per mapped property, in map order.
    QString descriptionAllProperty() const {
        QString text = QStringLiteral("\n");
        for (const Field& field : Self::keyMap()) {
            text += QStringLiteral("%1=%2,\n").arg(field.name(), field.describe(self()));
        }
        return text;
    }

private:
    const Self& self() const { return static_cast<const Self&>(*this); }
};
