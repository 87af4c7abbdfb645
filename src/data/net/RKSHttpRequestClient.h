#pragma once

#include <optional>

#include "data/net/MResponseObj.h"
#include "data/net/RKSHttpRequestErrorType.h"
#include "data/net/ZRHttpClient.h"

#include <QObject>
#include <QVariantMap>

#include <functional>
#include <memory>

// Sends requests through a transport, maps every reply into the envelope, and reduces every
// failure to (type, code, message ready to show). A reply with return code -200 (the session is
// no longer valid) to a request sent under the session signed in now marks that session as
// refused (isSessionRefused) and posts kSessionRefusedNotification, fails to its caller, then
// raises one alert per client (a client beside APPClient raises APPClient's) with the server's
// message and "确定", whose tap posts "NOTIFICATION_LOGOUT".
//
// A session is its token and the sign-in that gave it: a sign-in may hand back the token of an
// earlier session (one refused once, or one whose sign-out never reached the server), and it is
// a new session all the same, free of every mark the earlier one left.
class RKSHttpRequestClient : public QObject {
    Q_OBJECT
public:
    struct Session {
        QString token;
        quint64 signIn = 0; // how many sign-ins this process had completed when it began
        bool operator==(const Session&) const = default;
    };

    using Success = std::function<void(const MResponseObj& response)>;
    using Failure = std::function<void(RKSHttpRequestErrorType type, qint64 code, const QString& message)>;

    static RKSHttpRequestClient* APPClient();
    static RKSHttpRequestClient* PushClient();
    static RKSHttpRequestClient* PushOldClient();
    // A new client over a new transport on `baseUrl`, owned by the caller; throws
    // NotNilException for an empty address.
    static std::unique_ptr<RKSHttpRequestClient> ClientWithBaseUrl(const QString& baseUrl);
    // A new client over a new transport on the API server (ZRHttpClient::ClientOnAPIServer),
    // owned by the caller.
    static std::unique_ptr<RKSHttpRequestClient> ClientOnAPIServer();
    // The same, for requests of the app's own that need connections beside APPClient's (the
    // network layer opens only a few per transport), yet are one client to the salesperson: a
    // -200 to one of them raises APPClient's expiry alert, so no second alert shows beside it.
    static std::unique_ptr<RKSHttpRequestClient> ClientBesideAPPClient();

    ZRHttpClient* client() const { return client_; }
    // Whether this client's expiry alert for the session signed in now shows. An alert that went
    // without its tap (the window closes every overlay at a sign-out) belongs to a session that
    // has ended, so it keeps no later session from its own alert.
    bool isAlertShowing() const;

    // Exactly one callback runs per request, on the main thread; a missing one is skipped.
    // `parsing` says where the reply's body is parsed (see ZRHttpClient::Parsing).
    void getPath(const QString& path, const QVariantMap& parameters, Success success, Failure failure,
                 ZRHttpClient::Parsing parsing = ZRHttpClient::Parsing::OnMainThread);
    void postPath(const QString& path, const QVariantMap& parameters, Success success, Failure failure);

    // A -200 refusal ends the session with an alert, unless the request went out under another
    // session than the one now signed in (`sentUnder`; without it, the one now), an earlier one
    // of the same token included, or under none, or under the one whose sign-out has begun: an
    // old session's refusal never signs the next session out, and one answered once the
    // salesperson chose to leave puts no expiry over the sign-in screen.
    void parseNetSuccessWithJson(const QJsonValue& json, const Success& success, const Failure& failure,
                                 const std::optional<Session>& sentUnder = std::nullopt);
    static void parseNetFailedWithJson(const QJsonValue& json, const ZRHttpError& error,
                                       const Failure& failure);
    // The message to show: the network text for a transport failure or a -1009/-1001 code, the
    // system-error text for an unusable reply, else the given (server's) message.
    static QString handleErrorWithReturn(RKSHttpRequestErrorType type, qint64 code, const QString& message);
    // Takes a failure and does nothing with it: every failure already reaches its caller's
    // callback with the text handleErrorWithReturn makes.
    void handleError(RKSHttpRequestErrorType, qint64, const QString&) const {}

    // The session signed in now: the stored token and the sign-ins completed so far.
    static Session sessionNow();
    // A sign-in has completed and stored its session: whatever token it brought, no mark of an
    // earlier session (refused, signing out) holds any more, and a refusal of a request sent
    // before it raises no alert.
    static void sessionSignedIn();
    // The sign-out of the session now signed in under `token` has begun: it stays signed in
    // until the sign-out's answer, but no refusal of it raises the expiry alert any more.
    static void sessionSigningOut(const QString& token);
    // Whether the server answered -200 to a request that went under the session now signed in
    // under `token`: nothing more should go under it. Main thread only, as the replies' callbacks
    // are.
    static bool isSessionRefused(const QString& token);
    // The server's return code of the refusal whose failure callbacks run now; nothing while
    // none does, and for a failure of the transport or an unusable reply. Main thread only.
    static std::optional<qint64> refusalBeingDelivered();
    // Whether the session signed in now is ending: refused, or its sign-out begun. Nothing of its
    // salesperson should be shown any more.
    static bool isSessionEnding();

    static const QString kNetworkMessage;
    static const QString kSystemMessage;

private:
    using TransportCall = void (ZRHttpClient::*)(const QString&, const QVariantMap&, ZRHttpClient::Success,
                                                 ZRHttpClient::Failure, ZRHttpClient::Parsing);

    RKSHttpRequestClient(ZRHttpClient* client, std::unique_ptr<ZRHttpClient> owned,
                         RKSHttpRequestClient* alerting = nullptr);
    static RKSHttpRequestClient* makeShared(ZRHttpClient* client);
    static std::unique_ptr<RKSHttpRequestClient> owning(std::unique_ptr<ZRHttpClient> transport,
                                                        RKSHttpRequestClient* alerting = nullptr);
    void send(TransportCall call, const QString& path, const QVariantMap& parameters, ZRHttpClient::Parsing parsing,
              Success success, Failure failure);
    Failure showingFailure(Failure failure) const;
    void showSessionExpiredAlert(const QString& message);

    ZRHttpClient* client_;
    std::unique_ptr<ZRHttpClient> ownedClient_;
    // The client whose expiry alert a -200 to this one raises: itself, or APPClient.
    RKSHttpRequestClient* alerting_;
    // The session whose expiry alert shows, until the alert's tap.
    std::optional<Session> alertSession_;
};
