#include "fakeserver/FakeSignature.h"

#include "platform/foundation/Settings.h"
#include "util/Des.h"

#include <QStringList>

namespace {

// The four parts "ios", constant, time and digest of a header that decrypts; nothing else.
std::optional<QStringList> signedParts(const QString& authorization) {
    if (!authorization.startsWith("Basic ")) {
        return std::nullopt;
    }
    const auto cipherText = Des::decodeBase64WithString(authorization.mid(6));
    if (!cipherText) {
        return std::nullopt;
    }
    const Settings& settings = Settings::instance();
    const QString signedText = Des::decryptStr(QString::fromUtf8(*cipherText), settings.value("signing/key"));
    const QStringList parts = signedText.split(':');
    if (parts.size() != 4 || parts[0] != "ios" || parts[1] != settings.value("signing/constant")) {
        return std::nullopt;
    }
    return parts;
}

} // namespace

QString FakeSignature::problem(const QString& authorization, const QString& signedQuery) {
    if (!authorization.startsWith("Basic ")) {
        return QStringLiteral("no signature");
    }
    if (!Des::decodeBase64WithString(authorization.mid(6))) {
        return QStringLiteral("signature is not Base64");
    }
    const std::optional<QStringList> parts = signedParts(authorization);
    if (!parts) {
        return QStringLiteral("signature does not decrypt");
    }
    if (parts->at(3) != Des::md5(signedQuery + "&timestamp=" + parts->at(2))) {
        return QStringLiteral("signature does not match the query");
    }
    return QString();
}

std::optional<qint64> FakeSignature::signedAt(const QString& authorization) {
    const std::optional<QStringList> parts = signedParts(authorization);
    bool isNumber = false;
    const qint64 seconds = parts ? parts->at(2).toLongLong(&isNumber) : 0;
    return isNumber ? std::optional<qint64>(seconds) : std::nullopt;
}
