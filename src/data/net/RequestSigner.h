#pragma once

#include <QByteArray>
#include <QString>

// The "Authorization" header that the API server checks: "Basic " + Base64 of the Base64 text of
// the triple-DES ciphertext of "ios:<constant>:<seconds>:<MD5 of query&timestamp=seconds>".
// Key, constant and IV are the "signing/*" settings shared with the server.
class RequestSigner {
public:
    // The header value for a request to `urlText`, signed over the text after its "?" at the
    // current time; empty when the URL holds no "?" or more than one.
    static QString authorizationForUrl(const QString& urlText);
    // The same for a URL as it is sent (percent-escaped), as bytes.
    static QByteArray authorizationForEncodedUrl(QByteArrayView url);
    // The header value for `signedQuery` at `seconds` since 1970.
    static QString authorization(const QString& signedQuery, qint64 seconds);

private:
    static QByteArray headerValue(QByteArrayView signedQuery, qint64 seconds);
};
