#pragma once

#include <QString>
#include <QVariantMap>

// Writes each request's URL and parameters to the console (category "zelvaro.http") with the
// values of secrets masked: tokens, passwords and photo bodies, in the query as well.
class RequestLog {
public:
    static void logRequest(const QString& method, const QString& url, const QVariantMap& parameters);

    static bool isMaskedKey(const QString& key);
    static QVariantMap maskedParameters(const QVariantMap& parameters);
    static QString maskedUrl(const QString& url);
};
