/*
 * Produces the Authorization header value from a request's query and a time in seconds. The two
 * URL entry points meet in authorizationForEncodedUrl, which cuts out the query and reads the
 * clock; authorization takes both from the caller. All paths end in headerValue, which reads its
 * settings anew on each call.
 */
#include "data/net/RequestSigner.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "util/Des.h"

#include <QCryptographicHash>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The MD5 of the pieces, one after another, as 32 upper-case hex digits appended to `out`.
void appendDigest(QByteArray& out, std::initializer_list<QByteArrayView> pieces) {
    QCryptographicHash md5(QCryptographicHash::Md5);
    for (QByteArrayView piece : pieces) {
        md5.addData(piece);
    }
    for (char byte : md5.resultView()) {
        // High half first: byte 0xAF gives "AF". The cast to uchar matters where char is signed,
        // since a negative value would index outside the table.
        const char digits[] = {kHexDigits[uchar(byte) >> 4], kHexDigits[uchar(byte) & 0xF]};
        out.append(digits, 2);
    }
}

} // namespace

QString RequestSigner::authorizationForUrl(const QString& urlText) {
    return QString::fromLatin1(authorizationForEncodedUrl(urlText.toUtf8()));
}

QByteArray RequestSigner::authorizationForEncodedUrl(QByteArrayView url) {
    const qsizetype question = url.indexOf('?');
    if (question < 0 || url.indexOf('?', question + 1) >= 0) {
        return QByteArray();
    }
    // The clock gives milliseconds; division drops the fraction, so 5999 becomes 5.
    return headerValue(url.sliced(question + 1), Clock::currentMSecs() / 1000);
}

QString RequestSigner::authorization(const QString& signedQuery, qint64 seconds) {
    return QString::fromLatin1(headerValue(signedQuery.toUtf8(), seconds));
}

// Written in bytes from end to end: a request is signed without text conversions.
QByteArray RequestSigner::headerValue(QByteArrayView signedQuery, qint64 seconds) {
    const Settings& settings = Settings::instance();
    const QByteArray time = QByteArray::number(seconds);
    QByteArray signedText = "ios:" + settings.value("signing/constant").toUtf8() + ':' + time + ':';
    // The same `time` bytes go into the plain prefix and the digest, so the two cannot disagree.
    // Query "a=1" at 100 is digested as "a=1&timestamp=100".
    appendDigest(signedText, {signedQuery, "&timestamp=", time});
    const QByteArray cipherText = Des::encrypt(signedText, settings.value("signing/key"));
    return "Basic " + cipherText.toBase64().toBase64();
}
