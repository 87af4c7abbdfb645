#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// A request as the fake server received it.
struct FakeRequest {
    QString method;
    QString path;                              // the URL path, as "/rks/1.0/login"
    QString query;                             // the query text as sent (percent-escaped), empty when none
    QList<QPair<QString, QString>> queryItems; // decoded, in order
    QByteArray body;
    QJsonObject json; // the body when it is a JSON object
    QList<QPair<QByteArray, QByteArray>> headers;
    qint64 number = 0; // its place in the order the server received requests in, from 1
    // When it arrived, on the app's running clock (the fake server shares the app's clock): with
    // the interval an upload gives, when its record was made by that clock, which neither a
    // sleep nor a setting of the device's wall clock moves.
    qint64 receivedRunningMs = 0;

    // The parameter `key` from the JSON body or the query, as text; null when absent.
    QString param(const QString& key) const;
    // The parameter as a whole number; 0 when absent or not a number.
    qint64 integerParam(const QString& key) const;
    // Every value of `key` in the query (for lists sent as "key[]").
    QStringList queryValues(const QString& key) const;
    bool hasParam(const QString& key) const;
    QByteArray header(const QByteArray& name) const; // case-insensitive
    // When the app signed the request, in whole seconds since 1970 by the app's clock; nothing
    // when its "Authorization" header does not decrypt.
    std::optional<qint64> signedAt() const;
    // The address of `path` on the server the request reached, by the host it named.
    QString absoluteUrl(const QString& path) const;
};
