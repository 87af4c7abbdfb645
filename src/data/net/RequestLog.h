#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

// Writes each request's URL and parameters to the console (category "zelvaro.http") with the
// values of secrets masked: tokens, passwords and photo bodies, in the query as well.
class RequestLog {
public:
    // The URL is only written out when the category logs: a request's own cost stays small
    // while it does not.
    static void logRequest(const QString& method, const QUrl& url, const QVariantMap& parameters);

    static bool isMaskedKey(const QString& key);
    static QVariantMap maskedParameters(const QVariantMap& parameters);
    static QString maskedUrl(const QString& url);
};
