#include "data/net/QueryString.h"

#include <QLocale>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace {

QStringList sortedKeys(const QVariantMap& map) {
    QStringList keys = map.keys();
    std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return keys;
}

void appendPairs(const QString& key, const QVariant& value, QStringList& pairs) {
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap inner = value.toMap();
        for (const QString& innerKey : sortedKeys(inner)) {
            appendPairs(key + "[" + innerKey + "]", inner.value(innerKey), pairs);
        }
        return;
    }
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        for (const QVariant& item : value.toList()) {
            appendPairs(key + "[]", item, pairs);
        }
        return;
    }
    if (value.isNull()) {
        pairs.append(QueryString::escapeKey(key));
        return;
    }
    pairs.append(QueryString::escapeKey(key) + "=" + QueryString::escapeValue(QueryString::valueText(value)));
}

} // namespace

QString QueryString::build(const QVariantMap& parameters) {
    QStringList pairs;
    for (const QString& key : sortedKeys(parameters)) {
        appendPairs(key, parameters.value(key), pairs);
    }
    return pairs.join("&");
}

QString QueryString::escapeValue(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

QString QueryString::escapeKey(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "[]"));
}

QString QueryString::valueText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default: return value.toString();
    }
}
