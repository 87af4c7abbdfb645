/*
 * Settles a redirect from the two URLs alone where it can, and looks up the target's name only
 * when the target is a web address on another host or port. Either way one verdict comes back
 * after decide() has returned, dropped if the context is gone. A looked-up host is then held
 * against a fixed table of local address blocks.
 */
#include "platform/services/RemoteImageRedirect.h"

#include "platform/foundation/Dispatch.h"

#include <QHostInfo>
#include <QList>
#include <QObject>

#include <algorithm>

namespace {

// The address blocks that reach this machine or a network behind the dealership's router
// rather than the internet: "this network", private (RFC 1918), shared carrier-grade NAT,
// loopback and link-local for IPv4; unspecified, loopback, unique-local and link-local for IPv6.
const QList<QPair<QHostAddress, int>>& localBlocks() {
    static const QList<QPair<QHostAddress, int>> blocks = [] {
        QList<QPair<QHostAddress, int>> parsed;
        for (const char* block :
             {"0.0.0.0/8", "10.0.0.0/8", "100.64.0.0/10", "127.0.0.0/8", "169.254.0.0/16", "172.16.0.0/12",
              "192.168.0.0/16", "::/128", "::1/128", "fc00::/7", "fe80::/10"}) {
            parsed.append(QHostAddress::parseSubnet(QString::fromLatin1(block)));
        }
        return parsed;
    }();
    return blocks;
}

int portOf(const QUrl& url) {
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

} // namespace

void RemoteImageRedirect::decide(const QUrl& picture, const QUrl& target, QObject* context, Verdict verdict) {
    if (!isWebScheme(target) || target.host().isEmpty() || !leavesServer(picture, target)) {
        // Of the three cases that come here, only a web target on the picture's own server gives
        // true; a wrong scheme or an empty host gives false.
        const bool follow = isWebScheme(target) && !target.host().isEmpty();
        Dispatch::main(context, [verdict = std::move(verdict), follow] { verdict(follow); });
        return;
    }
    QHostInfo::lookupHost(target.host(), context, [verdict = std::move(verdict)](const QHostInfo& host) {
        // A failed or empty lookup refuses, and so does a single local address among several.
        const QList<QHostAddress> addresses = host.addresses();
        verdict(host.error() == QHostInfo::NoError && !addresses.isEmpty() &&
                std::none_of(addresses.cbegin(), addresses.cend(), &RemoteImageRedirect::isLocal));
    });
}

bool RemoteImageRedirect::isWebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool RemoteImageRedirect::leavesServer(const QUrl& picture, const QUrl& target) {
    return picture.host().compare(target.host(), Qt::CaseInsensitive) != 0 ||
           portOf(picture) != portOf(target);
}

bool RemoteImageRedirect::isLocal(const QHostAddress& address) {
    // An IPv4 address written as IPv6 ("::ffff:127.0.0.1") reaches the IPv4 one.
    bool mapped = false;
    const quint32 ipv4 =
        address.protocol() == QAbstractSocket::IPv6Protocol ? address.toIPv4Address(&mapped) : 0;
    // isInSubnet() does not match across protocols, so a mapped address has to become IPv4 before
    // the IPv4 blocks can catch it.
    const QHostAddress plain = mapped ? QHostAddress(ipv4) : address;
    return std::any_of(localBlocks().cbegin(), localBlocks().cend(),
                       [&plain](const QPair<QHostAddress, int>& block) { return plain.isInSubnet(block); });
}
