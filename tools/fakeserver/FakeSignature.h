#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Checks a request's "Authorization" header the way the API server does, with the same
// "signing/*" settings as the app: the token must decrypt to "ios:<constant>:<time>:<digest>"
// with the digest of the request's query and that time.
class FakeSignature {
public:
    // Empty when the header is good, else why it is not.
    static QString problem(const QString& authorization, const QString& signedQuery);
    // The time (seconds, by the device's clock) the header was signed at; nothing when it does
    // not decrypt.
    static std::optional<qint64> signedTime(const QString& authorization);

private:
    // "ios", the constant, the time and the digest; empty when the header does not decrypt.
    static QStringList partsOf(const QString& authorization);
};
