#include "fakeserver/FakeSignature.h"

#include "platform/foundation/Settings.h"
#include "util/Des.h"

#include <QStringList>

QStringList FakeSignature::partsOf(const QString& authorization) {
    const auto cipherText = Des::decodeBase64WithString(authorization.mid(6));
    if (!cipherText) {
        return {};
    }
    const Settings& settings = Settings::instance();
    const QString signedText = Des::decryptStr(QString::fromUtf8(*cipherText), settings.value("signing/key"));
    const QStringList parts = signedText.split(':');
    if (parts.size() != 4 || parts[0] != "ios" || parts[1] != settings.value("signing/constant")) {
        return {};
    }
    return parts;
}

std::optional<qint64> FakeSignature::signedTime(const QString& authorization) {
    const QStringList parts = partsOf(authorization);
    bool number = false;
    const qint64 time = parts.value(2).toLongLong(&number);
    return number ? std::optional<qint64>(time) : std::nullopt;
}

QString FakeSignature::problem(const QString& authorization, const QString& signedQuery) {
    if (!authorization.startsWith("Basic ")) {
        return QStringLiteral("no signature");
    }
    if (!Des::decodeBase64WithString(authorization.mid(6))) {
        return QStringLiteral("signature is not Base64");
    }
    const QStringList parts = partsOf(authorization);
    if (parts.isEmpty()) {
        return QStringLiteral("signature does not decrypt");
    }
    if (parts[3] != Des::md5(signedQuery + "&timestamp=" + parts[2])) {
        return QStringLiteral("signature does not match the query");
    }
    return QString();
}
