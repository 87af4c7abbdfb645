#pragma once

#include <QHostAddress>
#include <QUrl>

#include <functional>

class QObject;

// Whether a picture's redirect is followed. A picture's address comes from a server's page,
// and its server may send the app anywhere: to a service on this machine or on the
// dealership's network that the page's author could not reach otherwise. So a redirect goes
// only to http or https, and to another host or port only when none of the host's addresses
// is a loopback, link-local or private one (a name counts by what it resolves to). A redirect
// within the picture's own server is followed as before, wherever that server is.
class RemoteImageRedirect {
public:
    using Verdict = std::function<void(bool follow)>;

    // Decides whether `picture`'s redirect to `target` is followed; `verdict` runs later on the
    // main thread (never inside the reply's own signal), and not at all once `context` is gone.
    static void decide(const QUrl& picture, const QUrl& target, QObject* context, Verdict verdict);

    static bool isWebScheme(const QUrl& url);
    // Whether `target` is on another host or port than `picture`.
    static bool leavesServer(const QUrl& picture, const QUrl& target);
    // Whether `address` is this machine's or a local network's.
    static bool isLocal(const QHostAddress& address);
};
