/*
 * Turns an address a picture is asked at into a request ready to send, or a refusal with its
 * reason. judge() gets the host's addresses from the URL itself, from the names this route has
 * already resolved or from a lookup, and verdictFor() weighs them and builds the request. Each
 * answer is posted or comes from a lookup's callback, so the caller's code never runs inside
 * judge(). The resolver set by setLookup() is shared by all routes, the resolved names belong to
 * one.
 */
#include "platform/services/RemoteImageRoute.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Settings.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <QtEndian>

#include <algorithm>

namespace {

// The address blocks that reach this machine or a network behind the dealership's router
// rather than the internet: "this network", private (RFC 1918), shared carrier-grade NAT,
// loopback and link-local for IPv4; unspecified, loopback, unique-local and link-local for IPv6.
const QList<QPair<QHostAddress, int>>& localBlocks() {
    // Parsed once, on first use; callers hold a reference to this static list, so it must not
    // change afterwards.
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

RemoteImageRoute::Lookup& installedLookup() {
    static RemoteImageRoute::Lookup lookup;
    return lookup;
}

int portOf(const QUrl& url) {
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

// The IPv4 address an IPv6 one carries in its last four bytes after 80 zero bits and then
// sixteen one bits (mapped, "::ffff:a.b.c.d") or sixteen zero bits (compatible, "::a.b.c.d"):
// a connection to it reaches that IPv4 address, or one of this machine's own. Any other
// address is itself.
QHostAddress plainAddress(const QHostAddress& address) {
    if (address.protocol() != QAbstractSocket::IPv6Protocol) {
        return address;
    }
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    const bool zeroHead = std::all_of(bytes.c, bytes.c + 10, [](quint8 byte) { return byte == 0; });
    const bool mapped = bytes[10] == 0xff && bytes[11] == 0xff;
    const bool compatible = bytes[10] == 0 && bytes[11] == 0;
    if (!zeroHead || !(mapped || compatible)) {
        return address;
    }
    return QHostAddress(qFromBigEndian<quint32>(bytes.c + 12));
}

bool isOwnAddress(const QHostAddress& plain) {
    // Catches a public address held by one of this machine's interfaces, which no fixed block
    // covers. The interfaces are read at every call, so a network change counts at once. Both
    // sides are compared in plain form, so `plain` must already have been through plainAddress().
    const QList<QHostAddress> own = QNetworkInterface::allAddresses();
    return std::any_of(own.cbegin(), own.cend(),
                       [&plain](const QHostAddress& mine) { return plainAddress(mine).isEqual(plain); });
}

} // namespace

RemoteImageRoute::RemoteImageRoute(QObject* parent) : QObject(parent) {}

void RemoteImageRoute::judge(const QUrl& address, Answer answer) {
    // Posts a verdict known at once, with the route as context, so it arrives as late as a
    // looked-up one and is dropped with the route.
    const auto later = [this, answer](const Verdict& verdict) {
        Dispatch::main(this, [answer, verdict] { answer(verdict); });
    };
    if (!isWebScheme(address) || address.host().isEmpty()) {
        later({std::nullopt, QStringLiteral("not an http or https address")});
        return;
    }
    // A host written as a number needs no lookup, and with byName false its URL is sent unchanged.
    const QHostAddress literal(address.host());
    if (!literal.isNull()) {
        later(verdictFor(address, {literal}, false));
        return;
    }
    const QString name = address.host().toLower();
    const auto known = resolved_.constFind(name);
    if (known != resolved_.constEnd()) {
        // Only the addresses are remembered, not the verdict: the app server exception also
        // depends on scheme and port, so the same name can be judged differently on another port.
        later(verdictFor(address, *known, true));
        return;
    }
    lookUp(name, [this, address, name, answer](const QList<QHostAddress>& addresses) {
        // A failed lookup is not remembered, so the next address with this name asks again.
        if (!addresses.isEmpty()) {
            resolved_.insert(name, addresses);
        }
        answer(verdictFor(address, addresses, true));
    });
}

void RemoteImageRoute::lookUp(const QString& name, std::function<void(const QList<QHostAddress>&)> resolved) {
    // An installed lookup runs right here and only its result is posted; an empty one falls
    // through to the system's resolver.
    if (const Lookup& lookup = installedLookup()) {
        Dispatch::main(this,
                       [resolved = std::move(resolved), addresses = lookup(name)] { resolved(addresses); });
        return;
    }
    QHostInfo::lookupHost(name, this, [resolved = std::move(resolved)](const QHostInfo& host) {
        resolved(host.error() == QHostInfo::NoError ? host.addresses() : QList<QHostAddress>());
    });
}

RemoteImageRoute::Verdict RemoteImageRoute::verdictFor(const QUrl& address,
                                                       const QList<QHostAddress>& addresses, bool byName) {
    if (addresses.isEmpty()) {
        return {std::nullopt, QStringLiteral("its host name does not resolve")};
    }
    // The app's own server skips the local check but still gets the pinned http request below. For
    // any other server one local address refuses the whole name, even if the rest are public.
    if (!isAppServer(address)) {
        const auto local = std::find_if(addresses.cbegin(), addresses.cend(), &RemoteImageRoute::isLocal);
        if (local != addresses.cend()) {
            return {std::nullopt,
                    QStringLiteral("%1 is on this machine or a local network").arg(local->toString())};
        }
    }
    QNetworkRequest request(address);
    if (byName && address.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0) {
        QUrl checked(address);
        // setHost() swaps only the host, so port, path and query stay as they were.
        checked.setHost(addresses.first().toString());
        request.setUrl(checked);
        // The header carries the name in its ASCII form, and the port only if the URL spells one
        // out: port 8080 adds ":8080", a default port left out adds nothing.
        QByteArray host = QUrl::toAce(address.host());
        if (address.port() != -1) {
            host += ':' + QByteArray::number(address.port());
        }
        request.setRawHeader("Host", host);
    }
    return {request, QString()};
}

bool RemoteImageRoute::isWebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool RemoteImageRoute::leavesServer(const QUrl& one, const QUrl& other) {
    return one.host().compare(other.host(), Qt::CaseInsensitive) != 0 || portOf(one) != portOf(other);
}

bool RemoteImageRoute::isAppServer(const QUrl& url) {
    const QUrl app(Settings::instance().value(QStringLiteral("api/baseUrl")));
    return isWebScheme(app) && !app.host().isEmpty() &&
           app.scheme().compare(url.scheme(), Qt::CaseInsensitive) == 0 && !leavesServer(app, url);
}

bool RemoteImageRoute::isLocal(const QHostAddress& address) {
    const QHostAddress plain = plainAddress(address);
    // The fixed blocks come first, so the interfaces are listed only for an address that none of
    // them holds.
    return std::any_of(localBlocks().cbegin(), localBlocks().cend(),
                       [&plain](const QPair<QHostAddress, int>& block) { return plain.isInSubnet(block); }) ||
           isOwnAddress(plain);
}

void RemoteImageRoute::setLookup(Lookup lookup) {
    // Takes effect for every route from its next lookup; names a route has already resolved keep
    // their addresses.
    installedLookup() = std::move(lookup);
}
