#include "platform/services/Dialler.h"

#include "platform/services/SchemeHandlers.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

Dialler::Opener& installedOpener() {
    static Dialler::Opener opener;
    return opener;
}

} // namespace

QString Dialler::telUrl(const QString& phone) {
    return QStringLiteral("tel://") + QString::fromLatin1(QUrl::toPercentEncoding(phone));
}

bool Dialler::dial(const QString& phone) {
    return open(telUrl(phone));
}

void Dialler::setOpener(Opener opener) {
    installedOpener() = std::move(opener);
}

bool Dialler::open(const QString& url) {
    // The desktop "opens" any address it can start its opener for; only a program registered
    // for the scheme can really dial or send.
    if (!SchemeHandlers::has(QUrl::fromEncoded(url.toLatin1()).scheme())) {
        return false;
    }
    if (const Opener& opener = installedOpener()) {
        return opener(url);
    }
    return QDesktopServices::openUrl(QUrl::fromEncoded(url.toLatin1()));
}
