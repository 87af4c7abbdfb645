#include "fakeserver/FakeRequest.h"

#include "fakeserver/FakeSignature.h"

#include <QStringList>

QString FakeRequest::param(const QString& key) const {
    if (json.contains(key)) {
        const QJsonValue value = json.value(key);
        if (value.isString())
            return value.toString();
        if (value.isDouble()) {
            const qint64 integer = value.toInteger(std::numeric_limits<qint64>::min());
            return integer != std::numeric_limits<qint64>::min() ? QString::number(integer)
                                                                 : QString::number(value.toDouble());
        }
        if (value.isBool())
            return value.toBool() ? "1" : "0";
        return QString();
    }
    for (const auto& item : queryItems) {
        if (item.first == key)
            return item.second;
    }
    return QString();
}

qint64 FakeRequest::integerParam(const QString& key) const {
    return param(key).toLongLong();
}

QStringList FakeRequest::queryValues(const QString& key) const {
    QStringList values;
    for (const auto& item : queryItems) {
        if (item.first == key)
            values.append(item.second);
    }
    return values;
}

bool FakeRequest::hasParam(const QString& key) const {
    if (json.contains(key))
        return true;
    for (const auto& item : queryItems) {
        if (item.first == key)
            return true;
    }
    return false;
}

QByteArray FakeRequest::header(const QByteArray& name) const {
    for (const auto& pair : headers) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return QByteArray();
}

std::optional<qint64> FakeRequest::signedAt() const {
    return FakeSignature::signedAt(QString::fromUtf8(header("Authorization")));
}

QString FakeRequest::absoluteUrl(const QString& path) const {
    return "http://" + QString::fromLatin1(header("Host")) + path;
}
