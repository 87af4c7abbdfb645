/*
 * Registers the object with QDesktopServices as the handler of each listed scheme, so that
 * openUrl() ends in open(), and unregisters the same schemes on destruction.
 */
#include "support/OpenedAddresses.h"

#include <QDesktopServices>

namespace {

const char* const kSchemes[] = {"http", "https", "ftp", "javascript"};

} // namespace

OpenedAddresses::OpenedAddresses() {
    for (const char* scheme : kSchemes) {
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
}

OpenedAddresses::~OpenedAddresses() {
    for (const char* scheme : kSchemes) {
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
}

void OpenedAddresses::open(const QUrl& url) {
    opened << url.toString();
}
