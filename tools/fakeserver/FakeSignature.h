#pragma once

#include <QString>

// Checks a request's "Authorization" header the way the API server does, with the same
// "signing/*" settings as the app: the token must decrypt to "ios:<constant>:<time>:<digest>"
// with the digest of the request's query and that time.
class FakeSignature {
public:
    // Empty when the header is good, else why it is not.
    static QString problem(const QString& authorization, const QString& signedQuery);
};
