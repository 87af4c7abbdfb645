#pragma once

#include <QString>

#include <optional>

// Checks a request's "Authorization" header the way the API server does, with the same
// "signing/*" settings as the app: the token must decrypt to "ios:<constant>:<time>:<digest>"
// with the digest of the request's query and that time.
class FakeSignature {
public:
    // Empty when the header is good, else why it is not.
    static QString problem(const QString& authorization, const QString& signedQuery);
    // The time the header was signed at (whole seconds since 1970, by the app's clock); nothing
    // when it does not decrypt.
    static std::optional<qint64> signedAt(const QString& authorization);
};
