#pragma once

#include "data/net/ZRHttpError.h"

#include <QHash>
#include <QJsonValue>
#include <QMutex>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// The HTTP transport under the request client: it turns a path and parameters into a signed
// request to one server, sends it, and hands the parsed JSON reply or the failure to one of two
// callbacks, always on the main thread and exactly once. It knows nothing of the reply envelope.
// It never sends a POST twice: when the connection closes before the reply, the server may have
// acted, so the request fails (NetworkConnectionLost) and its caller decides on any resend.
// APPClient also follows reachability and posts "Notification_NetStatusChanged" (0, 1 or 2).
// Every accepted reply from the API server, whichever transport asked, tells ServerClock the
// server's clock by its "Date".
class ZRHttpClient : public QObject {
    Q_OBJECT
public:
    using Success = std::function<void(const QJsonValue& json)>;
    // `json` holds whatever JSON came with a failed reply, if any.
    using Failure = std::function<void(const ZRHttpError& error, const QJsonValue& json)>;

    static constexpr int kDefaultTimeoutSeconds = 15;

    // Where a reply's body is parsed into JSON: on the main thread, or on the background pool for
    // a reply large enough to hold the window (a customer's whole timeline). The callbacks run on
    // the main thread either way, and the reply tells the server's clock once it has parsed.
    enum class Parsing { OnMainThread, InBackground };

    // A request as it will be sent.
    struct URLRequest {
        QByteArray method;
        QNetworkRequest request;
        QByteArray body;
        int timeoutSeconds = kDefaultTimeoutSeconds;
    };

    // A request with its two callbacks, not yet started. Once the client starts it, the reply
    // is accepted only with a status of 200 to 299 and a JSON content type, is parsed as JSON,
    // and goes to exactly one of the callbacks.
    struct Operation {
        URLRequest request;
        Success success;
        Failure failure;
        Parsing parsing = Parsing::OnMainThread;
    };

    // The API server ("api/baseUrl" + "/rks/1.0/"); the only transport that follows reachability.
    static ZRHttpClient* APPClient();
    // The same server, with requests of its own.
    static ZRHttpClient* PushClient();
    // The push-registration server ("push/oldBaseUrl").
    static ZRHttpClient* PushOldClient();
    // A new transport on `baseUrl`, owned by the caller. Throws NotNilException for an empty one.
    static std::unique_ptr<ZRHttpClient> ClientWithBaseUrl(const QString& baseUrl);
    // A new transport on the API server, owned by the caller; like APPClient it reads the
    // server's address from the settings at each request.
    static std::unique_ptr<ZRHttpClient> ClientOnAPIServer();
    // "WIFI" when APPClient's status is 2, "2G/3G" when it is 1, else empty.
    static QString nettype();

    ~ZRHttpClient() override;

    // The last reachability status APPClient was told: 0 until the first report.
    int network_statues() const { return networkStatus_; }
    QNetworkAccessManager* baseClient() const;
    QString baseUrl() const { return baseUrl_(); }

    // At most `count` requests run at once; later ones wait their turn, in order. 0 (the
    // default) sets no limit beyond the network layer's own.
    void setMaxConcurrentOperationCount(int count);
    // Requests running or waiting.
    int operationCount() const { return int(running_.size() + waiting_.size()); }
    // Ends every running and waiting request, each in its failure with ZRHttpError::Cancelled.
    void cancelAllOperations();

    // "TIMEOUT" (whole seconds, absent, 0 or negative: 15) is taken out of a GET's query but
    // travels in a POST's body.
    void getPath(const QString& path, const QVariantMap& parameters, Success success, Failure failure,
                 Parsing parsing = Parsing::OnMainThread);
    void postPath(const QString& path, const QVariantMap& parameters, Success success, Failure failure,
                  Parsing parsing = Parsing::OnMainThread);

    // The given entries with "_appid" = "app.iphone" and, when signed in, "userToken".
    static QVariantMap makeParameters(const QVariantMap& parameters);
    // A GET (parameters in the query) or POST (pretty-printed JSON body) with its headers set;
    // nothing for any other method.
    std::optional<URLRequest> makeURLRequestWithMethod(const QString& method, const QString& path,
                                                       const QVariantMap& parameters) const;
    static void p_setHeaderForRequest(QNetworkRequest& request, bool jsonContent);
    static Operation makeOperationWithRequest(URLRequest request, Success success, Failure failure);
    static int timeoutSeconds(const QVariantMap& parameters);

private:
    explicit ZRHttpClient(std::function<QString()> baseUrl);
    static ZRHttpClient* makeShared(std::function<QString()> baseUrl);
    void followReachability();
    // The headers of p_setHeaderForRequest for a request whose URL, as it is sent, is `encodedUrl`.
    static void setHeaders(QNetworkRequest& request, QByteArrayView encodedUrl, bool jsonContent);
    // What a finished reply brought, taken off it on the main thread.
    struct Arrival;

    // Builds, signs and logs the request on the main thread, then queues its operation.
    void send(const QString& method, const QString& path, const QVariantMap& parameters, int timeout,
              Parsing parsing, Success success, Failure failure);
    void enqueue(Operation operation);
    void start(Operation operation);
    void startWaiting();
    // `sentAtMs`: the running clock's time when the request went out, which with the reply's
    // arrival bounds the moment the API server wrote its Date (fed to ServerClock).
    void finish(QNetworkReply* reply, bool timedOut, qint64 sentAtMs, Parsing parsing, const Success& success,
                const Failure& failure);
    // Hands the parsed reply to one of the callbacks, on the main thread.
    static void answer(const Arrival& arrival, const Success& success, const Failure& failure);

    // The address of `path` resolved against `base`, fully encoded. Worked out once for each
    // base and path (the paths are the app's own few), as parsing and resolving URLs is a good
    // part of a request's own cost.
    QByteArray resolvedUrl(const QString& base, const QString& path) const;
    static constexpr qsizetype kMaxResolvedUrls = 256;
    // Room for the query of a GET, so that its URL is written without growing the buffer.
    static constexpr qsizetype kQueryCapacity = 256;

    std::function<QString()> baseUrl_;
    mutable QMutex resolvedMutex_;
    mutable QHash<QPair<QString, QString>, QByteArray> resolved_;
    // Gone once the application has ended (it runs a worker thread).
    QPointer<QNetworkAccessManager> baseClient_;
    std::atomic<int> networkStatus_ = 0; // read by nettype() on any thread
    int maxConcurrentOperationCount_ = 0;
    QSet<QNetworkReply*> running_;
    QQueue<Operation> waiting_;
};
