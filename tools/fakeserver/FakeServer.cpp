/*
 * Answers the app's HTTP requests from in-memory data and plays scripted faults on the way. Each
 * request enters through respond(), which logs it, picks a fault and builds either the normal
 * answer (static file, picture or endpoint handler) or a broken one. Replies to be held are stored
 * by keepHeld() and wait until a test releases or drops them on the server's thread. One
 * non-recursive mutex guards the data, the tables, the request log and the held list, so code run
 * under it must not call the locking methods. The port and the HTTP object exist only after
 * start().
 */
#include "fakeserver/FakeServer.h"

#include "fakeserver/FakeAccountEndpoints.h"
#include "fakeserver/FakeCatalogueEndpoints.h"
#include "fakeserver/FakeCustomerEndpoints.h"
#include "fakeserver/FakeDealEndpoints.h"
#include "fakeserver/FakeHttpServer.h"
#include "fakeserver/FakeSettingsEndpoints.h"
#include "fakeserver/FakeSignature.h"
#include "fakeserver/FakeSyncEndpoints.h"
#include "platform/foundation/Settings.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QThread>

#include <algorithm>

// Both codes travel as the return code inside the envelope; answer() does not touch the HTTP
// status.
const qint64 FakeServer::kBadSignatureCode = 401;
const qint64 FakeServer::kSessionExpiredCode = -200;

namespace {

QByteArray jsonBody(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

FakeResponse envelopeResponse(const FakeReply& reply) {
    FakeResponse response;
    response.body = jsonBody(reply.envelope());
    return response;
}

} // namespace

QString FakeServer::apiPath(const QString& name) {
    return "/rks/1.0/" + name;
}
QString FakeServer::pushPath(const QString& name) {
    return "/push/" + name;
}

// The endpoint, file, fault and plan tables are keyed by the full path this gives, so the path of
// an incoming request is looked up in them as it is.
QString FakeServer::resolvedPath(const QString& path) {
    return path.startsWith('/') ? path : apiPath(path);
}

// The built-in endpoints are registered first, so a later addEndpoint() for the same path replaces
// the built-in handler.
FakeServer::FakeServer(FakeData data, Threading threading) : data_(std::move(data)), threading_(threading) {
    FakeAccountEndpoints::install(*this);
    FakeCustomerEndpoints::install(*this);
    FakeDealEndpoints::install(*this);
    FakeCatalogueEndpoints::install(*this);
    FakeSettingsEndpoints::install(*this);
    FakeSyncEndpoints::install(*this);
}

FakeServer::~FakeServer() {
    if (thread_) {
        // The HTTP object belongs to the server's thread, so it is deleted there while that
        // thread's event loop still runs. The call blocks, so quit() cannot end the loop first;
        // made from the server's own thread it would deadlock.
        QMetaObject::invokeMethod(
            http_, [this] { delete http_; }, Qt::BlockingQueuedConnection);
        thread_->quit();
        thread_->wait();
        delete thread_;
    } else {
        delete http_;
    }
}

bool FakeServer::start(quint16 port) {
    if (http_) {
        // A repeated call does not listen again: it reports how the first one went, whatever port
        // it is given.
        return port_ != 0;
    }
    http_ = new FakeHttpServer(this);
    auto listen = [this, port] { port_ = http_->listen(QHostAddress::LocalHost, port); };
    if (threading_ == Threading::OwnThread) {
        thread_ = new QThread;
        thread_->setObjectName("fakeserver");
        thread_->start();
        // The move comes before listening, so that the listening runs on the thread that owns the
        // object. The blocking call then guarantees that port_ is written before it is read below.
        http_->moveToThread(thread_);
        QMetaObject::invokeMethod(http_, listen, Qt::BlockingQueuedConnection);
    } else {
        listen();
    }
    return port_ != 0;
}

QString FakeServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

void FakeServer::pointAppHere() const {
    Settings::instance().setValue("api/baseUrl", baseUrl());
    Settings::instance().setValue("push/oldBaseUrl", baseUrl() + pushPath(QString()));
}

void FakeServer::addEndpoint(const QString& path, Handler handler, Access access) {
    QMutexLocker lock(&mutex_);
    endpoints_.insert(resolvedPath(path), {std::move(handler), access});
}

void FakeServer::addFile(const QString& path, const QByteArray& body, const QByteArray& contentType) {
    FakeResponse file;
    file.body = body;
    file.contentType = contentType;
    QMutexLocker lock(&mutex_);
    files_.insert(resolvedPath(path), file);
}

void FakeServer::setFault(const QString& path, const FakeFault& fault) {
    QMutexLocker lock(&mutex_);
    // A path has one fault at a time: a new one replaces the old together with what was left of
    // its skip and times counts.
    faults_.insert(resolvedPath(path), fault);
}

void FakeServer::planFaults(const QString& path, FaultPlan plan) {
    QMutexLocker lock(&mutex_);
    plans_.insert(resolvedPath(path), std::move(plan));
}

// Replies already held stay held; they still need a release or a drop.
void FakeServer::clearFaults() {
    QMutexLocker lock(&mutex_);
    faults_.clear();
    plans_.clear();
}

int FakeServer::heldCount(const QString& path) const {
    // Empty means every path and must bypass resolvedPath(), which would turn it into "/rks/1.0/"
    // and match nothing held for a real endpoint.
    const QString wanted = path.isEmpty() ? QString() : resolvedPath(path);
    QMutexLocker lock(&mutex_);
    return int(std::count_if(held_.cbegin(), held_.cend(), [&](const HeldReply& reply) {
        return wanted.isEmpty() || reply.path == wanted;
    }));
}

QList<FakeServer::HeldReply> FakeServer::takeHeld(const QString& path) {
    const QString wanted = path.isEmpty() ? QString() : resolvedPath(path);
    QList<HeldReply> taken;
    QMutexLocker lock(&mutex_);
    for (auto it = held_.begin(); it != held_.end();) {
        if (wanted.isEmpty() || it->path == wanted) {
            taken.append(std::move(*it));
            it = held_.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

void FakeServer::onServerThread(std::function<void()> end) {
    // Without a connection type Qt calls `end` at once when already on the server's thread and
    // queues it otherwise, so a caller on another thread returns before it has run.
    QMetaObject::invokeMethod(http_, std::move(end));
}

void FakeServer::releaseHeld(const QString& path) {
    // takeHeld() has let go of the mutex by now. It must, because a request acted on late goes
    // through actNow(), which locks it again.
    const QList<HeldReply> taken = takeHeld(path);
    if (!taken.isEmpty()) {
        onServerThread([taken] {
            for (const HeldReply& reply : taken)
                reply.send();
        });
    }
}

void FakeServer::dropHeld(const QString& path) {
    const QList<HeldReply> taken = takeHeld(path);
    if (!taken.isEmpty()) {
        onServerThread([taken] {
            for (const HeldReply& reply : taken)
                reply.drop();
        });
    }
}

void FakeServer::keepHeld(const FakeRequest& request, std::function<void()> send, std::function<void()> drop) {
    QMutexLocker lock(&mutex_);
    held_.append({request.path, request.number, std::move(send), std::move(drop)});
}

QList<qint64> FakeServer::heldRequestNumbers() const {
    QMutexLocker lock(&mutex_);
    QList<qint64> numbers;
    for (const HeldReply& reply : held_)
        numbers.append(reply.number);
    return numbers;
}

void FakeServer::releaseHeldRequest(qint64 number) {
    // Taken out of the list inside the inner scope, so that the mutex is free before the reply is
    // sent. An unknown number, or one already released, does nothing.
    std::optional<HeldReply> taken;
    {
        QMutexLocker lock(&mutex_);
        const auto it = std::find_if(held_.begin(), held_.end(),
                                     [number](const HeldReply& reply) { return reply.number == number; });
        if (it == held_.end())
            return;
        taken = std::move(*it);
        held_.erase(it);
    }
    onServerThread([send = taken->send] { send(); });
}

void FakeServer::finishReleased() {
    if (!http_)
        return;
    if (http_->thread() == QThread::currentThread()) {
        // On the server's own thread a blocking call would deadlock, so the calls queued for the
        // HTTP object are run right here instead.
        QCoreApplication::sendPostedEvents(http_, QEvent::MetaCall);
        return;
    }
    // An empty call queues behind the releases and drops posted earlier, so once it has run they
    // have run too.
    QMetaObject::invokeMethod(http_, [] {}, Qt::BlockingQueuedConnection);
}

QList<FakeRequest> FakeServer::receivedRequests(const QString& path) const {
    QMutexLocker lock(&mutex_);
    if (path.isEmpty()) {
        return received_;
    }
    const QString wanted = resolvedPath(path);
    QList<FakeRequest> matching;
    for (const FakeRequest& request : received_) {
        if (request.path == wanted)
            matching.append(request);
    }
    return matching;
}

std::optional<FakeRequest> FakeServer::lastRequest(const QString& path) const {
    // receivedRequests() takes the mutex itself, so it must not be locked here.
    const QList<FakeRequest> matching = receivedRequests(path);
    return matching.isEmpty() ? std::nullopt : std::optional<FakeRequest>(matching.last());
}

void FakeServer::clearReceivedRequests() {
    QMutexLocker lock(&mutex_);
    received_.clear();
}

// Called with the mutex held. A set fault whose parameter condition does not match counts nothing
// down and leaves the choice to the path's plan.
std::optional<FakeFault> FakeServer::takeFault(const FakeRequest& request) {
    auto it = faults_.find(request.path);
    if (it == faults_.end() || (!it->whenKey.isEmpty() && request.param(it->whenKey) != it->whenValue)) {
        const auto plan = plans_.constFind(request.path);
        return plan == plans_.constEnd() ? std::nullopt : (*plan)(request);
    }
    // With skip 1 and times 1 the first matching request passes, the second meets the fault and
    // the third is normal again. A skipped request does not reach the plan.
    if (it->skip > 0) {
        --it->skip;
        return std::nullopt;
    }
    // Copied before the countdown, since the last use erases the entry. A times of 0 never counts
    // down, so that fault stays until cleared.
    const FakeFault fault = *it;
    if (it->times > 0 && --it->times == 0) {
        faults_.erase(it);
    }
    return fault;
}

FakeReply FakeServer::answer(const FakeRequest& request) {
    // The signature is checked before the path and the session, so a badly signed request gets the
    // signature code even for an unknown path.
    const QString problem =
        FakeSignature::problem(QString::fromUtf8(request.header("Authorization")), request.query);
    if (!problem.isEmpty()) {
        return FakeReply::refuse(kBadSignatureCode, "签名校验失败：" + problem);
    }
    const auto endpoint = endpoints_.constFind(request.path);
    if (endpoint == endpoints_.constEnd()) {
        return FakeReply::refuse(404, "没有这个接口：" + request.path);
    }
    if (endpoint->access == Access::Session && !data_.userByToken(request.param("userToken"))) {
        return FakeReply::refuse(kSessionExpiredCode, "登录已过期，请重新登录");
    }
    // The handler runs under the mutex and works directly on the shared data; calling withData()
    // from it would deadlock.
    return endpoint->handler(request, data_);
}

FakeResponse FakeServer::normalResponse(const FakeRequest& request) {
    // Files win over pictures and endpoints of the same path, and both files and pictures are
    // served before any signature check.
    if (const auto file = files_.constFind(request.path); file != files_.constEnd()) {
        return *file;
    }
    // Pictures of the data (the app's uploads, a notice's picture) are served as static files are.
    if (const auto picture = data_.pictures.constFind(request.path); picture != data_.pictures.constEnd()) {
        FakeResponse response;
        response.body = *picture;
        response.contentType = picture->startsWith("\x89PNG") ? "image/png" : "image/jpeg";
        return response;
    }
    return envelopeResponse(answer(request));
}

FakeResponse FakeServer::actNow(const FakeRequest& request) {
    QMutexLocker lock(&mutex_);
    return normalResponse(request);
}

FakeResponse FakeServer::respond(const FakeRequest& request) {
    QMutexLocker lock(&mutex_);
    // Logged before a fault is chosen, so requests that are dropped or never acted on show up in
    // receivedRequests() too.
    received_.append(request);
    const auto fault = takeFault(request);
    // A held or delayed request is acted on right away; just its reply waits, so the data already
    // shows the change.
    if (!fault || fault->kind == FakeFault::Kind::Hold || fault->kind == FakeFault::Kind::Delay) {
        FakeResponse response = normalResponse(request);
        response.held = fault && fault->kind == FakeFault::Kind::Hold;
        response.delayMs = fault && fault->kind == FakeFault::Kind::Delay ? fault->delayMs : 0;
        return response;
    }
    FakeResponse response;
    switch (fault->kind) {
    case FakeFault::Kind::DropConnection:
        response.dropConnection = true;
        break;
    case FakeFault::Kind::ActThenDrop:
        // Run for its effect on the data alone: the client loses the connection although the
        // server did the work.
        normalResponse(request);
        response.dropConnection = true;
        break;
    case FakeFault::Kind::ActLate:
        // Nothing is acted on yet; actNow() does that when the request is released, and a drop
        // leaves the data unchanged.
        response.held = true;
        response.actsOnRelease = true;
        break;
    case FakeFault::Kind::HttpStatus:
        // The same number serves as return code in the envelope and as HTTP status.
        response = envelopeResponse(FakeReply::refuse(fault->httpStatus, "服务器内部错误"));
        response.status = fault->httpStatus;
        break;
    case FakeFault::Kind::BareStatus:
        response.status = fault->httpStatus;
        response.contentType.clear();
        break;
    case FakeFault::Kind::WrongContentType:
        response = envelopeResponse(FakeReply::ok());
        response.contentType = "text/html";
        break;
    case FakeFault::Kind::NotJson:
        response.body = "<html><body>502 Bad Gateway</body></html>";
        break;
    case FakeFault::Kind::MissingResult:
        response.body = jsonBody({{"returncode", 0}, {"message", "成功"}});
        break;
    case FakeFault::Kind::ReturnCode:
        response = envelopeResponse(FakeReply::refuse(fault->returnCode, fault->message));
        break;
    // Both returned above; they are listed so that the switch names these kinds too.
    case FakeFault::Kind::Hold:
    case FakeFault::Kind::Delay:
        break;
    }
    return response;
}
