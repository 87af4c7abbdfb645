#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Where the requests for one picture may go. A picture's address comes from a server's page,
// and its server may send the app anywhere: to a service on this machine or on the
// dealership's network that the page's author could not reach otherwise. So every address a
// picture is asked at, its own and each redirect's, is judged alike: http or https only, and
// none of the host's addresses (a name counts by what it resolves to) may be a local one (see
// isLocal). The one exception is the app's own API server (the same scheme, host and port as
// the setting "api/baseUrl"): its pictures come from where all its other answers come from.
//
// A name is resolved once for a picture. A plain http request then goes to the address that
// was judged, with the name in its Host header, so a second answer for the name cannot take
// it elsewhere; an https request goes by the name, which its certificate must match.
//
// One route a picture, on the main thread.
class RemoteImageRoute : public QObject {
    Q_OBJECT
public:
    struct Verdict {
        // What to send for the address; none when it is refused.
        std::optional<QNetworkRequest> request;
        // Why the address is refused.
        QString refusal;
    };
    using Answer = std::function<void(const Verdict& verdict)>;
    using Lookup = std::function<QList<QHostAddress>(const QString& name)>;

    explicit RemoteImageRoute(QObject* parent = nullptr);

    // Judges `address`; `answer` runs later on the main thread (never inside this call), and
    // not at all once the route is gone.
    void judge(const QUrl& address, Answer answer);

    static bool isWebScheme(const QUrl& url);
    // Whether `other` is on another host or port than `one`.
    static bool leavesServer(const QUrl& one, const QUrl& other);
    // Whether `url` is on the app's own API server.
    static bool isAppServer(const QUrl& url);
    // Whether `address` reaches this machine or a local network: it lies in a loopback,
    // link-local, private or unspecified block, or is one of this machine's interface
    // addresses. An IPv6 address that carries an IPv4 one ("::ffff:127.0.0.1",
    // "::127.0.0.1") counts as that IPv4 address.
    static bool isLocal(const QHostAddress& address);
    // Who resolves names, answering on the main thread; none: the system's resolver. Tests.
    static void setLookup(Lookup lookup);

private:
    void lookUp(const QString& name, std::function<void(const QList<QHostAddress>&)> resolved);
    static Verdict verdictFor(const QUrl& address, const QList<QHostAddress>& addresses, bool byName);

    // The names resolved so far, each with what it resolved to.
    QHash<QString, QList<QHostAddress>> resolved_;
};
