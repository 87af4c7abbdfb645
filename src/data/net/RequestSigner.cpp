#include "data/net/RequestSigner.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "util/Des.h"

#include <QStringList>

QString RequestSigner::authorizationForUrl(const QString& urlText) {
    const QStringList pieces = urlText.split('?');
    if (pieces.size() != 2) {
        return QString();
    }
    return authorization(pieces[1], Clock::currentMSecs() / 1000);
}

QString RequestSigner::authorization(const QString& signedQuery, qint64 seconds) {
    const Settings& settings = Settings::instance();
    const QString time = QString::number(seconds);
    const QString digest = Des::md5(signedQuery + "&timestamp=" + time);
    const QString signedText = "ios:" + settings.value("signing/constant") + ":" + time + ":" + digest;
    const QString cipherText = Des::encryptStr(signedText, settings.value("signing/key"));
    return "Basic " + Des::encodeBase64WithString(cipherText);
}
