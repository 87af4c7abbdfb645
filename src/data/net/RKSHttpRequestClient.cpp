/*
 * Sends API calls through a ZRHttpClient and sorts each outcome into a success or one of three
 * failures: network failure, unusable reply, or refusal by return code. A call goes from getPath
 * or postPath through send, which wraps the failure callback and notes the session, to one of the
 * two parse methods. All clients share one set of session marks, kept without a lock for the main
 * thread. sessionSignedIn must be called when a sign-in completes and sessionSigningOut when a
 * sign-out begins, or refusals are judged against the wrong session.
 */
#include "data/net/RKSHttpRequestClient.h"

#include "data/net/NetNotifications.h"
#include "data/net/RKSHttpRequestErrorCode.h"
#include "data/net/UserDefaultOperation.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertPresenter.h"

#include <QCoreApplication>
#include <QJsonObject>

#include <utility>

namespace {

// What the requests know of the sessions, main thread only, as the replies' callbacks are: how
// many sign-ins completed, and the marks of the session signed in now. A sign-in ends both
// marks: only the session signed in now can be refused or signing out.
struct SessionMarks {
    // Paired with the token to identify a session; it only ever grows.
    quint64 signIns = 0;
    // Set at the first refusal of a session, which makes later refusals of the same session post
    // nothing more.
    std::optional<RKSHttpRequestClient::Session> refused;
    std::optional<RKSHttpRequestClient::Session> signingOut;
    // The return code of the refusal whose failure callbacks run now.
    std::optional<qint64> delivering;
};

SessionMarks& marks() {
    static SessionMarks kept;
    return kept;
}

} // namespace

const QString RKSHttpRequestClient::kNetworkMessage = QStringLiteral("网络不给力，请稍后再试");
const QString RKSHttpRequestClient::kSystemMessage = QStringLiteral("系统错误，请稍后再试");

// `client` does the sending. `owned` is null for the shared clients; otherwise it holds that same
// object and keeps it alive as long as this one. Without `alerting`, the client shows its own
// alerts.
RKSHttpRequestClient::RKSHttpRequestClient(ZRHttpClient* client, std::unique_ptr<ZRHttpClient> owned,
                                           RKSHttpRequestClient* alerting)
    : client_(client), ownedClient_(std::move(owned)), alerting_(alerting ? alerting : this) {}

RKSHttpRequestClient* RKSHttpRequestClient::makeShared(ZRHttpClient* client) {
    auto* made = new RKSHttpRequestClient(client, nullptr);
    // The first call may come from another thread, so the new client is moved to the
    // application's. Before an application object exists, it stays with the thread that made it.
    if (QCoreApplication::instance()) {
        made->moveToThread(QCoreApplication::instance()->thread());
    }
    return made;
}

RKSHttpRequestClient* RKSHttpRequestClient::APPClient() {
    // Built on the first call, once even if threads race for it, and kept until the program ends.
    static RKSHttpRequestClient* client = makeShared(ZRHttpClient::APPClient());
    return client;
}

RKSHttpRequestClient* RKSHttpRequestClient::PushClient() {
    static RKSHttpRequestClient* client = makeShared(ZRHttpClient::PushClient());
    return client;
}

RKSHttpRequestClient* RKSHttpRequestClient::PushOldClient() {
    static RKSHttpRequestClient* client = makeShared(ZRHttpClient::PushOldClient());
    return client;
}

std::unique_ptr<RKSHttpRequestClient> RKSHttpRequestClient::ClientWithBaseUrl(const QString& baseUrl) {
    return owning(ZRHttpClient::ClientWithBaseUrl(baseUrl));
}

std::unique_ptr<RKSHttpRequestClient> RKSHttpRequestClient::ClientOnAPIServer() {
    return owning(ZRHttpClient::ClientOnAPIServer());
}

std::unique_ptr<RKSHttpRequestClient> RKSHttpRequestClient::ClientBesideAPPClient() {
    // It has its own transport but alerts through APPClient(), so refusals on both clients look at
    // one alert state and do not stack two alerts.
    return owning(ZRHttpClient::ClientOnAPIServer(), APPClient());
}

std::unique_ptr<RKSHttpRequestClient> RKSHttpRequestClient::owning(std::unique_ptr<ZRHttpClient> transport,
                                                                   RKSHttpRequestClient* alerting) {
    // Taken before the move: in a single argument list, `transport` could be emptied before get()
    // is evaluated.
    ZRHttpClient* raw = transport.get();
    return std::unique_ptr<RKSHttpRequestClient>(
        new RKSHttpRequestClient(raw, std::move(transport), alerting));
}

RKSHttpRequestClient::Failure RKSHttpRequestClient::showingFailure(Failure failure) const {
    return [failure = std::move(failure)](RKSHttpRequestErrorType type, qint64 code, const QString& message) {
        if (failure) {
            // Type and code pass through unchanged, so the caller can still tell failures apart;
            // only the text is replaced by the one to show.
            failure(type, code, handleErrorWithReturn(type, code, message));
        }
    };
}

void RKSHttpRequestClient::getPath(const QString& path, const QVariantMap& parameters, Success success,
                                   Failure failure, ZRHttpClient::Parsing parsing) {
    send(&ZRHttpClient::getPath, path, parameters, parsing, std::move(success), std::move(failure));
}

void RKSHttpRequestClient::postPath(const QString& path, const QVariantMap& parameters, Success success,
                                    Failure failure) {
    send(&ZRHttpClient::postPath, path, parameters, ZRHttpClient::Parsing::OnMainThread, std::move(success),
         std::move(failure));
}

void RKSHttpRequestClient::send(TransportCall call, const QString& path, const QVariantMap& parameters,
                                ZRHttpClient::Parsing parsing, Success success, Failure failure) {
    // Copied into both handlers below. The session is captured there too, at sending time, so a
    // late reply is judged by the session it went out under and not by the one signed in when it
    // arrives.
    const Failure shown = showingFailure(std::move(failure));
    (client_->*call)(
        path, parameters,
        guarded(this,
                [this, success = std::move(success), shown, session = sessionNow()](const QJsonValue& json) {
                    parseNetSuccessWithJson(json, success, shown, session);
                }),
        [shown](const ZRHttpError& error, const QJsonValue& json) {
            parseNetFailedWithJson(json, error, shown);
        },
        parsing);
}

void RKSHttpRequestClient::parseNetSuccessWithJson(const QJsonValue& json, const Success& success,
                                                   const Failure& failure,
                                                   const std::optional<Session>& sentUnder) {
    auto fail = [&failure](RKSHttpRequestErrorType type, qint64 code, const QString& message) {
        if (failure)
            failure(type, code, message);
    };
    // A missing "result" reads as undefined, neither object nor null, and is refused as an empty
    // result; an explicit null passes. For JSON that is no object, toObject() gives an empty one,
    // so the lookup does no harm before the test.
    const QJsonValue result = json.toObject().value("result");
    if (!json.isObject() || !(result.isObject() || result.isNull())) {
        fail(RKSHttpRequestErrorType::UnusableReply, RKSHttpRequestErrorCode::EmptyResult,
             RKSHttpRequestErrorCode::CustomerErrorCodeToString(RKSHttpRequestErrorCode::EmptyResult));
        return;
    }
    const auto response = MResponseObj::fromJson(json.toObject());
    // A reply that does not say how it went cannot be taken for a success.
    if (!response || !response->returnCode) {
        fail(RKSHttpRequestErrorType::UnusableReply, RKSHttpRequestErrorCode::MappingFailed,
             RKSHttpRequestErrorCode::CustomerErrorCodeToString(RKSHttpRequestErrorCode::MappingFailed));
        return;
    }
    const qint64 returnCode = *response->returnCode;
    if (returnCode != 0) {
        // The caller may have let go of this client in its failure callback. A request that
        // went out while nobody was signed in had no session to lose, one of an earlier session
        // (its token given back by a later sign-in or not) speaks of no session signed in now,
        // and one whose sign-out has begun is ending anyway: their refusals end none.
        const Session session = sentUnder.value_or(sessionNow());
        const bool underSessionNow = !session.token.isEmpty() && session == sessionNow();
        const bool endsSessionNow = returnCode == MResponseObj::kSessionNoLongerValid && underSessionNow &&
                                    marks().refused != session;
        if (endsSessionNow) {
            // Marked before posting, so an observer that asks isSessionRefused already gets true,
            // and a second -200 arriving meanwhile does not post again.
            marks().refused = session;
            // What the screens hold unsent is kept while its salesperson is still signed in.
            NotificationCenter::defaultCenter().post(kSessionRefusedNotification);
        }
        // Worked out before the failure callback runs, as that callback may itself sign out or in
        // and change the marks.
        const bool currentSession = underSessionNow && session != marks().signingOut;
        // Runs after the failure callback, so it reaches the client only through the guard.
        // Whether an alert is showing is asked at that point, not now, so that one raised by the
        // callback counts.
        const auto expireSession =
            guarded(this, [this, returnCode, currentSession, message = response->message] {
                if (returnCode == MResponseObj::kSessionNoLongerValid && currentSession &&
                    !alerting_->isAlertShowing()) {
                    alerting_->showSessionExpiredAlert(message);
                }
            });
        // The previous value is put back afterwards because refusals can nest: if a callback for
        // -200 lets another reply through that is refused with 5, refusalBeingDelivered() gives 5
        // during the inner callback and -200 again after it.
        const std::optional<qint64> outer = std::exchange(marks().delivering, returnCode);
        fail(RKSHttpRequestErrorType::ServerRefusal, returnCode, response->message);
        marks().delivering = outer;
        // Last, so that the caller has dealt with its own failure before the user sees the alert.
        expireSession();
        return;
    }
    if (success) {
        success(*response);
    }
}

void RKSHttpRequestClient::parseNetFailedWithJson(const QJsonValue&, const ZRHttpError& error,
                                                  const Failure& failure) {
    if (failure) {
        failure(RKSHttpRequestErrorType::NetworkFailure, error.code, error.description);
    }
}

QString RKSHttpRequestClient::handleErrorWithReturn(RKSHttpRequestErrorType type, qint64 code,
                                                    const QString& message) {
    QString shown = message;
    // The two codes count whatever the type: a server refusal with -1001 shows the network text,
    // while one with 5 keeps the server's message.
    if (type == RKSHttpRequestErrorType::NetworkFailure || code == -1009 || code == -1001) {
        shown = kNetworkMessage;
    }
    // Tested last, so an unusable reply shows the system text even if its code matched above.
    if (type == RKSHttpRequestErrorType::UnusableReply) {
        shown = kSystemMessage;
    }
    return shown;
}

RKSHttpRequestClient::Session RKSHttpRequestClient::sessionNow() {
    // Read afresh at each call, so two results are equal only while neither the token nor the
    // sign-in count has changed.
    return {UserDefaultOperation::sessionToken(), marks().signIns};
}

void RKSHttpRequestClient::sessionSignedIn() {
    SessionMarks& kept = marks();
    // The count sets the new session apart even when the server gives the same token again: "A"
    // under sign-in 1 is not "A" under sign-in 2.
    ++kept.signIns;
    kept.refused.reset();
    kept.signingOut.reset();
}

void RKSHttpRequestClient::sessionSigningOut(const QString& token) {
    // From here a -200 for this session raises no alert, though it is still marked and posted the
    // first time. The mark stays until the next sessionSignedIn.
    marks().signingOut = Session{token, marks().signIns};
}

bool RKSHttpRequestClient::isSessionRefused(const QString& token) {
    // An empty token means nobody is signed in, which is never reported as refused.
    return !token.isEmpty() && marks().refused == Session{token, marks().signIns};
}

std::optional<qint64> RKSHttpRequestClient::refusalBeingDelivered() {
    return marks().delivering;
}

bool RKSHttpRequestClient::isSessionEnding() {
    // Taken once so that both marks are compared with the same session.
    const Session now = sessionNow();
    return !now.token.isEmpty() && (marks().refused == now || marks().signingOut == now);
}

bool RKSHttpRequestClient::isAlertShowing() const {
    // An alert left over from an earlier session does not count, so it cannot hold back the alert
    // of the present one.
    return alertSession_ && *alertSession_ == sessionNow();
}

void RKSHttpRequestClient::showSessionExpiredAlert(const QString& message) {
    const Session session = sessionNow();
    // Noted before the alert is shown, so a further refusal finds it showing and adds no second
    // one.
    alertSession_ = session;
    const auto closed = guarded(this, [this, session] {
        // An old alert closed late must not clear the note of an alert shown since for another
        // session.
        if (alertSession_ == session) {
            alertSession_.reset();
        }
    });
    // The handler reaches the client only through `closed`, so the sign-out is posted even if the
    // client has gone by the time the button is pressed.
    AlertPresenter::current()->show({QString(), message, {QStringLiteral("确定")}},
                                    [closed](int buttonIndex) {
                                        if (buttonIndex != 0) {
                                            return;
                                        }
                                        // Cleared before posting, so observers of the sign-out no
                                        // longer find an alert showing.
                                        closed();
                                        NotificationCenter::defaultCenter().post(kLogoutNotification);
                                    });
}
