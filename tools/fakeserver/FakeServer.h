#pragma once

#include "fakeserver/FakeData.h"
#include "fakeserver/FakeFault.h"
#include "fakeserver/FakeReply.h"
#include "fakeserver/FakeRequest.h"
#include "fakeserver/FakeResponse.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <functional>
#include <optional>

class FakeHttpServer;
class QThread;

// The fake dealer-sales API server: a test peer on 127.0.0.1 that serves the app's endpoints
// from in-memory data, checks every request's signature with the app's settings, answers in
// the API's envelope, and plays faults scripted per path. It records every request it receives.
//
// Paths are written as the app sends them relative to the API ("login" is "/rks/1.0/login") or
// in full when they begin with "/" ("/push/user/reg").
class FakeServer {
public:
    enum class Threading {
        OwnThread,   // answers on a thread of its own: the caller's event loop may block
        CallerThread // answers in the caller's event loop (the standalone executable)
    };
    enum class Access {
        Open,   // anyone with a good signature
        Session // also needs the "userToken" of a signed-in user, else return code -200
    };
    using Handler = std::function<FakeReply(const FakeRequest& request, FakeData& data)>;
    // Chooses the fault a request meets, or none; called on the server's thread under its lock,
    // so it must not call the server.
    using FaultPlan = std::function<std::optional<FakeFault>(const FakeRequest& request)>;

    static const qint64 kBadSignatureCode;  // the return code of a refused signature
    static const qint64 kSessionExpiredCode; // -200

    static QString apiPath(const QString& name); // "/rks/1.0/" + name
    static QString pushPath(const QString& name); // "/push/" + name

    explicit FakeServer(FakeData data = FakeData::demo(), Threading threading = Threading::OwnThread);
    ~FakeServer();

    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    // Listens on 127.0.0.1 (`port` 0: a free one); false when it cannot.
    bool start(quint16 port = 0);
    quint16 port() const { return port_; }
    QString baseUrl() const; // "http://127.0.0.1:<port>"
    // Points the app's settings (API and push addresses) at this server.
    void pointAppHere() const;

    // Serves `path` with `handler` (replacing what served it before).
    void addEndpoint(const QString& path, Handler handler, Access access = Access::Open);
    // Serves `body` as it is to every request for `path` (pictures and other static files):
    // no signature is checked and no envelope is added, but faults still play.
    void addFile(const QString& path, const QByteArray& body, const QByteArray& contentType);
    // Plays `fault` for requests to `path` until cleared (or for its `times`).
    void setFault(const QString& path, const FakeFault& fault);
    // Asks `plan` for the fault of each request to `path` that no fault set by setFault meets,
    // so every request may meet a fault of its own; until cleared.
    void planFaults(const QString& path, FaultPlan plan);
    // Clears the faults set and the plans.
    void clearFaults();

    // Replies held by FakeFault::hold() and not yet released, for `path` (every path when empty).
    // A test waits for it to know its request has arrived.
    int heldCount(const QString& path = QString()) const;
    // Sends the held replies for `path` (every path when empty), oldest first; the replies are
    // written on the server's thread, and a request held by FakeFault::actLate() is acted on
    // there first. A request that has not arrived yet is not released.
    void releaseHeld(const QString& path = QString());
    // Closes the connections of the held requests for `path` (every path when empty) without a
    // reply, as a network that dies while the server works: the client sees a failed request.
    void dropHeld(const QString& path = QString());
    // The numbers (FakeRequest::number) of the requests whose replies are held, oldest first.
    QList<qint64> heldRequestNumbers() const;
    // Releases the held reply of request `number` alone, as releaseHeld does.
    void releaseHeldRequest(qint64 number);
    // Returns once the server's thread has done what the releases and drops before asked of it:
    // a request released to be acted on late has been acted on, a released reply written.
    void finishReleased();

    // Requests received, oldest first; only those to `path` when given.
    QList<FakeRequest> receivedRequests(const QString& path = QString()) const;
    std::optional<FakeRequest> lastRequest(const QString& path) const;
    void clearReceivedRequests();

    // Runs `work` on the data under the server's lock.
    template <class Work> auto withData(Work&& work) {
        QMutexLocker lock(&mutex_);
        return work(data_);
    }

    // What to answer to `request`; called by the HTTP layer on the server's thread.
    FakeResponse respond(const FakeRequest& request);
    // Acts on a request held by FakeFault::actLate() now, and answers what to send for it;
    // called by the HTTP layer on the server's thread when the request is released.
    FakeResponse actNow(const FakeRequest& request);
    // Keeps `send`, which writes a held reply, and `drop`, which closes its connection, until the
    // reply is released or dropped; called by the HTTP layer on the server's thread.
    void keepHeld(const FakeRequest& request, std::function<void()> send, std::function<void()> drop);

private:
    struct Endpoint {
        Handler handler;
        Access access = Access::Open;
    };
    struct HeldReply {
        QString path;
        qint64 number = 0;
        std::function<void()> send;
        std::function<void()> drop;
    };
    // Takes the held replies for `path` (every path when empty) off the list, oldest first.
    QList<HeldReply> takeHeld(const QString& path);
    // Runs `end` on the server's thread.
    void onServerThread(std::function<void()> end);

    static QString resolvedPath(const QString& path);
    std::optional<FakeFault> takeFault(const FakeRequest& request);
    FakeReply answer(const FakeRequest& request);
    FakeResponse normalResponse(const FakeRequest& request);

    mutable QMutex mutex_;
    FakeData data_;
    QHash<QString, Endpoint> endpoints_;
    QHash<QString, FakeResponse> files_;
    QHash<QString, FakeFault> faults_;
    QHash<QString, FaultPlan> plans_;
    QList<FakeRequest> received_;
    QList<HeldReply> held_;

    Threading threading_;
    QThread* thread_ = nullptr;
    FakeHttpServer* http_ = nullptr;
    quint16 port_ = 0;
};
