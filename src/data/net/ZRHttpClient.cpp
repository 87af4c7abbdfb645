/*
 * Builds signed requests, runs them on the main thread and passes each outcome to a success or a
 * failure callback. getPath() and postPath() add the common parameters and meet in send(), which
 * builds the request and starts it or queues it behind the concurrency limit. start() arms the
 * timeout, finish() gathers the reply into an Arrival that is parsed at once or in the background,
 * and answer() judges it. The sets of running and waiting requests have no lock, so code that
 * touches them belongs on the client's thread.
 */
#include "data/net/ZRHttpClient.h"

#include "data/net/NetNotifications.h"
#include "data/net/NotNilException.h"
#include "data/net/OneShotRequestBody.h"
#include "data/net/QueryString.h"
#include "data/net/RequestLog.h"
#include "data/net/RequestSigner.h"
#include "data/net/ServerClock.h"
#include "data/net/UserDefaultOperation.h"
#include "platform/foundation/AppLifetime.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Timer.h"
#include "platform/services/Reachability.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <utility>

namespace {

// The settings are read at each call, so a changed address takes effect with the next request.
// Slashes at the end are cut first, so that a base ending in "//" still gives a single one before
// "rks". The final slash is needed: without it, resolving a path would replace "1.0".
QString apiBaseUrl() {
    QString base = Settings::instance().value("api/baseUrl");
    while (base.endsWith('/')) {
        base.chop(1);
    }
    return base + "/rks/1.0/";
}

QString pushBaseUrl() {
    return Settings::instance().value("push/oldBaseUrl");
}

// Whether `url` lies on the API server: the clock that stamps the records the app uploads is
// that server's, so only its Date tells it, not that of another host.
bool isOnAPIServer(const QUrl& url) {
    const QUrl api(apiBaseUrl());
    // An address that leaves the port out equals one that spells out its default: https with no
    // port and https with 443 both give 443. One default serves both sides, since the schemes have
    // to match anyway.
    const int defaultPort = api.scheme() == QLatin1String("https") ? 443 : 80;
    return url.scheme() == api.scheme() && url.host() == api.host() &&
           url.port(defaultPort) == api.port(defaultPort);
}

bool isAcceptedContentType(const QNetworkReply* reply) {
    // Parameters and case are dropped before comparing: "Application/JSON; charset=utf-8" becomes
    // "application/json".
    const QString type =
        reply->header(QNetworkRequest::ContentTypeHeader).toString().section(';', 0, 0).trimmed().toLower();
    return type == "application/json" || type == "text/json" || type == "text/javascript";
}

ZRHttpError connectionError(QNetworkReply::NetworkError error, const QString& description) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return {ZRHttpError::CannotConnectToHost, description};
    case QNetworkReply::RemoteHostClosedError:
        return {ZRHttpError::NetworkConnectionLost, description};
    // A POST whose connection closed unanswered: the server may have acted, so it is not sent
    // again here (see OneShotRequestBody).
    case QNetworkReply::ContentReSendError:
        return {ZRHttpError::NetworkConnectionLost,
                QStringLiteral("The connection closed before the reply; the request is not sent again.")};
    case QNetworkReply::TimeoutError:
        return {ZRHttpError::TimedOut, description};
    case QNetworkReply::OperationCanceledError:
        return {ZRHttpError::Cancelled, description};
    default:
        // Whatever is not listed above counts as having no network, and finish() reports exactly
        // this code to Reachability. Giving an error a case of its own therefore also stops that
        // report.
        return {ZRHttpError::NotConnectedToInternet, description};
    }
}

} // namespace

// What is needed of a reply, copied out on the client's thread. The background parsing can then
// work without the QNetworkReply, which belongs to that thread and is soon deleted.
struct ZRHttpClient::Arrival {
    int status = 0;
    bool acceptedContentType = false;
    QString contentType;
    bool onAPIServer = false;
    QByteArray date;
    qint64 sentAtMs = 0;
    qint64 receivedAtMs = 0;
    QByteArray body;
    // Set once the body is parsed.
    QJsonValue json;
    QJsonParseError parseError{};

    void parse() {
        // An empty body is not parsed, so parseError keeps saying NoError and json ends up
        // Undefined. Text that fails to parse is Undefined as well, and only parseError tells the
        // two apart.
        const QJsonDocument document = body.isEmpty() ? QJsonDocument() : QJsonDocument::fromJson(body, &parseError);
        json = document.isObject()  ? QJsonValue(document.object())
               : document.isArray() ? QJsonValue(document.array())
                                    : QJsonValue(QJsonValue::Undefined);
    }
};

ZRHttpClient::ZRHttpClient(std::function<QString()> baseUrl)
    : baseUrl_(std::move(baseUrl)), baseClient_(new QNetworkAccessManager(this)) {
    // The shared clients below are held by static pointers and not deleted here, so the manager's
    // end is tied to the application instead. start() tests whether it is still there.
    AppLifetime::endWithApplication(baseClient_);
}

ZRHttpClient::~ZRHttpClient() = default;

QNetworkAccessManager* ZRHttpClient::baseClient() const { return baseClient_.data(); }

ZRHttpClient* ZRHttpClient::makeShared(std::function<QString()> baseUrl) {
    auto* client = new ZRHttpClient(std::move(baseUrl));
    // Replies and callbacks belong to the main thread, whichever thread asked first.
    if (QCoreApplication::instance()) {
        // The network manager is a child of the client and moves along with it. This has to happen
        // on the thread that made the client, before anything else uses it.
        client->moveToThread(QCoreApplication::instance()->thread());
    }
    return client;
}

ZRHttpClient* ZRHttpClient::APPClient() {
    static ZRHttpClient* client = [] {
        ZRHttpClient* made = makeShared(apiBaseUrl);
        // Comes after the move to the main thread, so that status changes are delivered there. The
        // other clients do not follow the network, which is why nettype() asks this one.
        made->followReachability();
        return made;
    }();
    return client;
}

ZRHttpClient* ZRHttpClient::PushClient() {
    static ZRHttpClient* client = makeShared(apiBaseUrl);
    return client;
}

ZRHttpClient* ZRHttpClient::PushOldClient() {
    static ZRHttpClient* client = makeShared(pushBaseUrl);
    return client;
}

std::unique_ptr<ZRHttpClient> ZRHttpClient::ClientWithBaseUrl(const QString& baseUrl) {
    if (baseUrl.isEmpty()) {
        throw NotNilException();
    }
    // The address is captured and stays fixed for the client's life, whereas ClientOnAPIServer()
    // looks it up in the settings for each request.
    return std::unique_ptr<ZRHttpClient>(new ZRHttpClient([baseUrl] { return baseUrl; }));
}

std::unique_ptr<ZRHttpClient> ZRHttpClient::ClientOnAPIServer() {
    return std::unique_ptr<ZRHttpClient>(new ZRHttpClient(apiBaseUrl));
}

QString ZRHttpClient::nettype() {
    switch (APPClient()->network_statues()) {
    case Reachability::ViaWiFi:
        return QStringLiteral("WIFI");
    case Reachability::ViaMobileData:
        return QStringLiteral("2G/3G");
    default:
        return QString();
    }
}

void ZRHttpClient::followReachability() {
    Reachability& reachability = Reachability::shared();
    // Until a status is known the network counts as not reachable.
    networkStatus_ = reachability.status().value_or(Reachability::NotReachable);
    connect(&reachability, &Reachability::statusChanged, this, [this](int status) {
        networkStatus_ = status;
        NotificationCenter::defaultCenter().post(kNetStatusNotification, status);
    });
    // Called through the object's own thread, and only once the signal is connected, so that the
    // first change is not missed.
    QMetaObject::invokeMethod(&reachability, [&reachability] { reachability.startMonitoring(); });
}

int ZRHttpClient::timeoutSeconds(const QVariantMap& parameters) {
    // A missing, unreadable, zero or negative value falls to the default, so a request cannot be
    // left without a time limit.
    const int seconds = parameters.value("TIMEOUT").toInt();
    return seconds > 0 ? seconds : kDefaultTimeoutSeconds;
}

QVariantMap ZRHttpClient::makeParameters(const QVariantMap& parameters) {
    QVariantMap made = parameters;
    made.insert("_appid", "app.iphone");
    // insert() replaces a value the caller gave under the same name. When nobody is signed in, a
    // caller's own "userToken" is left as it is.
    if (const QString token = UserDefaultOperation::sessionToken(); !token.isEmpty()) {
        made.insert("userToken", token);
    }
    return made;
}

void ZRHttpClient::getPath(const QString& path, const QVariantMap& parameters, Success success,
                           Failure failure, Parsing parsing) {
    QVariantMap query = makeParameters(parameters);
    // Taken out of the copy, so that it is neither sent nor signed; the timeout is still read from
    // the untouched `parameters`. A POST leaves it in its body.
    query.remove("TIMEOUT");
    send("GET", path, query, timeoutSeconds(parameters), parsing, std::move(success), std::move(failure));
}

void ZRHttpClient::postPath(const QString& path, const QVariantMap& parameters, Success success,
                            Failure failure, Parsing parsing) {
    send("POST", path, makeParameters(parameters), timeoutSeconds(parameters), parsing, std::move(success),
         std::move(failure));
}

void ZRHttpClient::setMaxConcurrentOperationCount(int count) {
    // 0 means no limit, and a negative count is taken as 0. A higher limit lets waiting requests
    // start at once, while a lower one stops none that are running.
    maxConcurrentOperationCount_ = qMax(0, count);
    startWaiting();
}

void ZRHttpClient::cancelAllOperations() {
    // The queue is emptied before the first abort, because each aborted reply ends in
    // startWaiting(), which would otherwise start the very requests being cancelled.
    const QQueue<Operation> cancelled = std::exchange(waiting_, {});
    // Aborting finishes a reply at once, which takes it out of the running set.
    for (QNetworkReply* reply : QSet<QNetworkReply*>(running_)) {
        reply->abort();
    }
    // These were never sent, so no reply will report their end; it has to be done here.
    for (const Operation& operation : cancelled) {
        if (operation.failure) {
            operation.failure({ZRHttpError::Cancelled, QStringLiteral("cancelled")}, QJsonValue());
        }
    }
}

std::optional<ZRHttpClient::URLRequest>
ZRHttpClient::makeURLRequestWithMethod(const QString& method, const QString& path,
                                       const QVariantMap& parameters) const {
    if (method != "GET" && method != "POST") {
        return std::nullopt;
    }
    // The URL is written once, escaped, into one buffer; it is signed as it is sent, as what
    // QUrl makes of it reads back the same (letters, digits, "-._~", "%XX", "=", "&", "[]").
    QByteArray url = resolvedUrl(baseUrl(), path);
    QByteArray body;
    if (method == "GET") {
        url.reserve(url.size() + kQueryCapacity);
        // A path such as "list?x=1" already opens a query, so the parameters continue it with "&".
        url.append(path.contains('?') ? '&' : '?');
        QueryString::appendTo(url, parameters);
    } else {
        const QJsonDocument document(QJsonObject::fromVariantMap(parameters));
        body = document.toJson(QJsonDocument::Indented);
    }
    URLRequest made{method.toLatin1(), QNetworkRequest(QUrl::fromEncoded(url)), body};
    // Has to follow the appending of the query, since the signature is made from these finished
    // bytes. The body is not passed to the signer.
    setHeaders(made.request, url, true);
    return made;
}

QByteArray ZRHttpClient::resolvedUrl(const QString& base, const QString& path) const {
    // The cache changes even though the method is const, so calls from several threads have to
    // take turns. The result is a copy: the query the caller appends does not end up in the cache.
    QMutexLocker lock(&resolvedMutex_);
    const QPair<QString, QString> key(base, path);
    auto known = resolved_.constFind(key);
    if (known == resolved_.constEnd()) {
        if (resolved_.size() >= kMaxResolvedUrls) {
            resolved_.clear(); // the base moved many times: start over rather than grow
        }
        // With a base path of "/rks/1.0/", the path "a/b" gives "/rks/1.0/a/b", but "/a/b"
        // replaces the whole base path. As the base is part of the key, a changed setting cannot
        // hit an old entry.
        known = resolved_.insert(key, QUrl(base).resolved(QUrl(path)).toEncoded());
    }
    return *known;
}

void ZRHttpClient::p_setHeaderForRequest(QNetworkRequest& request, bool jsonContent) {
    // For a request built elsewhere: here the signature is made from what QUrl writes out, as
    // there is no buffer to take it from.
    setHeaders(request, request.url().toEncoded(), jsonContent);
}

void ZRHttpClient::setHeaders(QNetworkRequest& request, QByteArrayView encodedUrl, bool jsonContent) {
    const QByteArray authorization = RequestSigner::authorizationForEncodedUrl(encodedUrl);
    if (!authorization.isEmpty()) {
        request.setRawHeader("Authorization", authorization);
    }
    const QString userAgent = UserDefaultOperation::userAgent();
    // With none stored the header is left to Qt.
    if (!userAgent.isEmpty()) {
        request.setRawHeader("User-Agent", userAgent.toUtf8());
    }
    request.setRawHeader("Accept-Charset", "utf-8");
    request.setRawHeader("Content-Encoding", "gzip,deflate");
    request.setRawHeader("Content-Type", "application/json");
    if (jsonContent) {
        request.setRawHeader("Content-Type", "application/json");
    }
}

ZRHttpClient::Operation ZRHttpClient::makeOperationWithRequest(URLRequest request, Success success,
                                                               Failure failure) {
    return {std::move(request), std::move(success), std::move(failure)};
}

void ZRHttpClient::send(const QString& method, const QString& path, const QVariantMap& parameters,
                        int timeout, Parsing parsing, Success success, Failure failure) {
    // The queues and the network manager are used on the main thread, so a call from another one
    // is copied whole and made again there. The session token was already put into the parameters
    // on the calling thread; the signature is made after the switch.
    if (!Dispatch::isMainThread()) {
        Dispatch::main(this, [=, this] { send(method, path, parameters, timeout, parsing, success, failure); });
        return;
    }
    auto made = makeURLRequestWithMethod(method, path, parameters);
    if (!made) {
        return;
    }
    made->timeoutSeconds = timeout;
    RequestLog::logRequest(method, made->request.url(), parameters);
    Operation operation = makeOperationWithRequest(std::move(*made), std::move(success), std::move(failure));
    operation.parsing = parsing;
    enqueue(std::move(operation));
}

void ZRHttpClient::enqueue(Operation operation) {
    if (maxConcurrentOperationCount_ > 0 && running_.size() >= maxConcurrentOperationCount_) {
        // It waits with the token and the signature it was built with; start() does not renew
        // them.
        waiting_.enqueue(std::move(operation));
        return;
    }
    start(std::move(operation));
}

void ZRHttpClient::startWaiting() {
    // start() adds to the running set before it returns, so the test sees each new one: with a
    // limit of 3, one running and five waiting, two start and three stay.
    while (!waiting_.isEmpty() &&
           (maxConcurrentOperationCount_ == 0 || running_.size() < maxConcurrentOperationCount_)) {
        start(waiting_.dequeue());
    }
}

void ZRHttpClient::start(Operation operation) {
    if (!baseClient_) {
        operation.failure({ZRHttpError::Cancelled, QStringLiteral("the application has ended")}, QJsonValue());
        return;
    }
    const URLRequest& made = operation.request;
    QNetworkReply* reply = nullptr;
    if (made.method == "GET") {
        reply = baseClient_->get(made.request);
    } else {
        auto* body = new OneShotRequestBody(made.body);
        reply = baseClient_->post(made.request, body);
        // Qt reads the body while it sends, so the device has to live as long as the reply, and is
        // then deleted with it.
        body->setParent(reply);
    }
    running_.insert(reply);
    const qint64 sentAtMs = Clock::runningMSecs();
    // Shared by the timer's handler and the finished handler, and both outlive this call.
    auto timedOut = std::make_shared<bool>(false);
    // As a child of the reply the timer goes with it and cannot fire on a deleted one. It is
    // started here, so time spent in the queue does not count towards the timeout.
    auto* timer = new Timer(reply);
    timer->setSingleShot(true);
    connect(timer, &Timer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        // The flag is set first because abort() makes the reply finish within this call, and
        // finish() reads the flag there.
        reply->abort();
    });
    timer->start(made.timeoutSeconds);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, timedOut, sentAtMs, parsing = operation.parsing, success = std::move(operation.success),
             failure = std::move(operation.failure)] {
                // Done before the callbacks run, so that one that cancels everything does not
                // abort this finished reply. It also frees the place, which a request sent from
                // the callback can take ahead of the waiting ones.
                running_.remove(reply);
                // The callback may have let go of this client.
                const auto startNext = guarded(this, [this] { startWaiting(); });
                finish(reply, *timedOut, sentAtMs, parsing, success, failure);
                startNext();
            });
}

void ZRHttpClient::finish(QNetworkReply* reply, bool timedOut, qint64 sentAtMs, Parsing parsing,
                          const Success& success, const Failure& failure) {
    // Deletion is put off because this runs inside the reply's own signal, and the reply is still
    // read below.
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    auto fail = [&failure](const ZRHttpError& error) {
        if (failure) {
            failure(error, QJsonValue());
        }
    };
    // Tested before the reply's error: a timeout aborts the reply, so by the error alone it would
    // pass for a cancellation.
    if (timedOut) {
        fail({ZRHttpError::TimedOut, QStringLiteral("The request timed out.")});
        return;
    }
    // No status means no HTTP answer came. Any status, be it 404 or 500, proves that the network
    // works and is judged later in answer().
    if (!status.isValid()) {
        const ZRHttpError error = connectionError(reply->error(), reply->errorString());
        if (error.code == ZRHttpError::NotConnectedToInternet) {
            Reachability::shared().reportNoNetwork();
        }
        fail(error);
        return;
    }
    Reachability::shared().reportServerAnswered();
    auto arrival = std::make_shared<Arrival>();
    arrival->status = status.toInt();
    arrival->acceptedContentType = isAcceptedContentType(reply);
    arrival->contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    arrival->onAPIServer = isOnAPIServer(reply->url());
    arrival->date = reply->rawHeader("Date");
    arrival->sentAtMs = sentAtMs;
    // Taken now rather than in answer(), so that parsing does not loosen the bound. With Date
    // 50000, sent at 49800 and received at 50100, the offset lies in [-100, 1200]; read 400 ms
    // later it would be [-500, 1200].
    arrival->receivedAtMs = Clock::runningMSecs();
    arrival->body = reply->readAll();
    // Parsed here, the reply is answered before finish() returns and so before the next waiting
    // request starts. In the background case that request may start first.
    if (parsing == Parsing::OnMainThread) {
        arrival->parse();
        answer(*arrival, success, failure);
        return;
    }
    // Made before the work is handed over, while the client surely exists. The background writes
    // the Arrival and the main thread reads it only afterwards, so it needs no lock.
    const auto answerHere = guarded(this, [arrival, success, failure] { answer(*arrival, success, failure); });
    Dispatch::background([arrival, answerHere] {
        arrival->parse();
        Dispatch::main(answerHere);
    });
}

void ZRHttpClient::answer(const Arrival& arrival, const Success& success, const Failure& failure) {
    auto fail = [&failure](const ZRHttpError& error, const QJsonValue& json = QJsonValue()) {
        if (failure) {
            failure(error, json);
        }
    };
    // The status comes first, so an error page in HTML is reported by its status and not by its
    // type. This is the only failure that hands over the parsed body, which is Undefined when it
    // was no JSON.
    if (arrival.status < 200 || arrival.status > 299) {
        fail({ZRHttpError::BadServerResponse, QString("Request failed: status %1").arg(arrival.status)},
             arrival.json);
        return;
    }
    // A reply without a content type, even an empty one, is refused like any type outside the three.
    if (!arrival.acceptedContentType) {
        fail({ZRHttpError::CannotDecodeContentData, "Request failed: unacceptable content type " + arrival.contentType});
        return;
    }
    // An empty body with an accepted type passes, and success then gets Undefined.
    if (!arrival.body.isEmpty() && arrival.parseError.error != QJsonParseError::NoError) {
        fail({ZRHttpError::JsonParseFailed, "The reply is not JSON: " + arrival.parseError.errorString()});
        return;
    }
    // Only a reply the API server itself would write tells its clock: a refused one may come
    // from something between (a gateway, a captive portal) that keeps a clock of its own.
    if (arrival.onAPIServer) {
        // Comes before the callback, so that code run from it already finds this reply's
        // observation.
        ServerClock::observe(arrival.date, arrival.sentAtMs, arrival.receivedAtMs);
    }
    if (success) {
        success(arrival.json);
    }
}
