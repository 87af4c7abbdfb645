/*
 * Tests the fake server itself: its signature check, its session check, its clock, paging,
 * recorded requests, generated data and the faults that tests can set on a path. Requests come
 * from the app's login functions where a message matters, and from a plain network manager or raw
 * socket where headers, timing or a closed connection do. The fault tests share a pattern: set the
 * fault, send, wait until the server has the request, then release, drop or let it pass. That wait
 * is what makes them independent of timing. The last test starts the server as a separate program
 * and signs in against it.
 */
#include "fakeserver/FakeServer.h"

#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/RequestSigner.h"
#include "data/net/UserInfo.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "support/BuildTree.h"
#include "support/FakeServerFixture.h"
#include "support/WaitFor.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimeZone>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>

namespace {

// Sends a request without the app's signing, so a test decides what the Authorization header says;
// an empty value sends no header at all. A body that is not a JSON object comes back as an empty
// object.
QJsonObject bareGet(const QString& url, const QByteArray& authorization = QByteArray()) {
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    if (!authorization.isEmpty()) request.setRawHeader("Authorization", authorization);
    QNetworkReply* reply = manager.get(request);
    EXPECT_TRUE(waitFor([&] { return reply->isFinished(); }));
    const QJsonObject json = QJsonDocument::fromJson(reply->readAll()).object();
    delete reply;
    return json;
}

using FakeServerTest = FakeServerFixture;

TEST_F(FakeServerTest, RefusesUnsignedAndBadlySignedRequests) {
    const QString url = server.baseUrl() + "/rks/1.0/VerifyRegisterStatus?_appid=app.iphone&phone=1";
    // The signed text has to be the query of `url` exactly as it stands after the question mark.
    // `otherQuery` differs from it in one digit, which is enough to be refused.
    const QByteArray good = RequestSigner::authorization("_appid=app.iphone&phone=1", 1700000000).toUtf8();
    const QByteArray otherQuery = RequestSigner::authorization("_appid=app.iphone&phone=2", 1700000000).toUtf8();
    struct Case {
        const char* name;
        QByteArray authorization;
        bool accepted;
    };
    const Case cases[] = {
        {"unsigned", "", false},
        {"not Base64", "Basic ***", false},
        {"signed over another query", otherQuery, false},
        {"signed with another key", "Basic " + QByteArray("aW9zOjE=").toBase64(), false},
        {"good", good, true},
    };
    for (const auto& c : cases) {
        const QJsonObject reply = bareGet(url, c.authorization);
        // Being accepted here means only that the code is not the one for a bad signature; what
        // the endpoint itself answers does not matter.
        EXPECT_EQ(reply["returncode"].toInteger() != FakeServer::kBadSignatureCode, c.accepted) << c.name;
        // A refusal has the same envelope as an answer, with a `result` key in it.
        EXPECT_TRUE(reply.contains("result")) << c.name;
        if (!c.accepted) {
            EXPECT_TRUE(reply["message"].toString().startsWith("签名校验失败")) << c.name;
        }
    }
}

// Every reply says the server's own clock as its Date, read when the reply goes out: a held one
// when it is released.
TEST_F(FakeServerTest, EveryReplyCarriesTheServersClockAsItsDate) {
    server.addFile("/a.txt", "a", "text/plain");
    constexpr qint64 kMinuteMs = 60 * 1000;
    // `date` is the test clock at sending, plus the server's offset, plus the time the reply was
    // held. The envelope requests are unsigned, so they also show that a refusal carries the Date.
    const struct {
        const char* name;
        QString path;
        qint64 serverClockMs;
        std::optional<FakeFault> fault;
        qint64 heldSeconds;
        QByteArray date;
    } cases[] = {
        {"an envelope, clocks equal", FakeServer::apiPath("start"), 0, std::nullopt, 0,
         "Mon, 06 May 2024 02:00:00 GMT"},
        {"an envelope, server 5 min ahead", FakeServer::apiPath("start"), 5 * kMinuteMs, std::nullopt, 0,
         "Mon, 06 May 2024 02:05:00 GMT"},
        {"an envelope, server 5 min behind", FakeServer::apiPath("start"), -5 * kMinuteMs, std::nullopt, 0,
         "Mon, 06 May 2024 01:55:00 GMT"},
        {"a file, server 1.5 s ahead", "/a.txt", 1500, std::nullopt, 0, "Mon, 06 May 2024 02:00:01 GMT"},
        {"a bare status", FakeServer::apiPath("start"), -5 * kMinuteMs, FakeFault::bareStatus(304), 0,
         "Mon, 06 May 2024 01:55:00 GMT"},
        {"a reply held 30 s", "/a.txt", 5 * kMinuteMs, FakeFault::hold(), 30, "Mon, 06 May 2024 02:05:30 GMT"},
    };
    const QDateTime sent(QDate(2024, 5, 6), QTime(2, 0), QTimeZone::utc());
    QNetworkAccessManager manager;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, because a held case moves the clock forward.
        Clock::setNow(sent);
        server.withData([&c](FakeData& data) { data.clockOffsetMs = c.serverClockMs; });
        // Limited to one request, so the fault is used up within its own case and cannot reach a
        // later one on the same path.
        if (c.fault)
            server.setFault(c.path, c.fault->only(1));
        // The manager owns its replies as their parent. Declared before the reply, it is destroyed
        // after it, so the pointer deletes the reply first and nothing is freed twice.
        const std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(server.baseUrl() + c.path))));
        if (c.heldSeconds > 0) {
            // The clock may move only once the server holds the reply. Moved earlier, the request
            // could arrive after the change, and the case would no longer tell arrival from
            // release.
            ASSERT_TRUE(waitFor([&] { return server.heldCount() == 1; }));
            Clock::setNow(sent.addSecs(c.heldSeconds));
            server.releaseHeld();
        }
        ASSERT_TRUE(waitFor([&] { return reply->isFinished(); }));
        EXPECT_EQ(reply->rawHeader("Date"), c.date);
    }
}

TEST_F(FakeServerTest, SessionEndpointsWantASignedInToken) {
    std::optional<QString> failure;
    MUserInfo stranger;
    stranger.userId = 1001;
    stranger.userToken = "not-a-session";
    UserInfo::setUser(stranger);
    RKSHttpRequestLogin::logoutForUser(stranger, nullptr, [&](const QString& m) { failure = m; });
    ASSERT_TRUE(waitFor([&] { return failure.has_value(); }));
    // The message is about the session and not the signature, so the request passed the signature
    // check and was refused for its token.
    EXPECT_EQ(failure, "登录已过期，请重新登录");
}

TEST(FakeReplyTest, PagesRowsWithTheirCounts) {
    QJsonArray rows;
    for (int i = 0; i < 25; ++i) rows.append(i);
    struct Case {
        int pageIndex;
        int first;
        int count;
    };
    // With 25 rows in tens, page 3 starts at row 20 and has the last 5. Page 4 lies past the end
    // and is empty, so its -1 is not compared. Page 0 is treated as page 1, in the rows and in the
    // reported index.
    for (const Case& c : {Case{1, 0, 10}, Case{3, 20, 5}, Case{4, -1, 0}, Case{0, 0, 10}}) {
        const QJsonObject result = FakeReply::page(rows, c.pageIndex, 10).result.toObject();
        EXPECT_EQ(result["rowcount"].toInt(), 25);
        EXPECT_EQ(result["pagecount"].toInt(), 3);
        EXPECT_EQ(result["pageindex"].toInt(), qMax(1, c.pageIndex));
        EXPECT_EQ(result["list"].toArray().size(), c.count) << c.pageIndex;
        if (c.count) {
            EXPECT_EQ(result["list"].toArray().first().toInt(), c.first);
        }
    }
    // No rows make zero pages, not one empty page.
    EXPECT_EQ(FakeReply::page({}, 1, 10).result.toObject()["pagecount"].toInt(), 0);
}

TEST_F(FakeServerTest, AFaultLimitedToSomeRequestsThenLetsThemThrough) {
    server.setFault("VerifyRegisterStatus", FakeFault::refusal(9, "忙").only(2));
    QStringList messages;
    for (int i = 0; i < 3; ++i) {
        std::optional<QString> message;
        // Both callbacks write to the same variable, so the list shows what each request was told,
        // whether it was refused or answered.
        RKSHttpRequestLogin::VerifyRegisterStatusWithPhoneNum(
            QString("1"), [&](const QString& m) { message = m; }, [&](const QString& m) { message = m; });
        ASSERT_TRUE(waitFor([&] { return message.has_value(); }));
        messages.append(*message);
    }
    EXPECT_EQ(messages, (QStringList{"忙", "忙", "该手机号可以注册"}));
}

TEST_F(FakeServerTest, AFaultMayWaitForItsTurnAndTheLogUploadKeepsWhatItAccepted) {
    // `after(1)` lets the first upload pass and `only(1)` refuses just the next, so of three
    // groups the second fails.
    server.setFault("uploadlog", FakeFault::refusal(9, "忙").after(1).only(1));
    QStringList messages;
    for (int group = 1; group <= 3; ++group) {
        std::optional<QString> message;
        RKSHttpRequestLogin::postUpLoadWithInfo(
            {{"_appId", "dealer"},
             {"sid", 1001},
             {"did", 7},
             {"data", QVariantList{QVariantMap{{"n", group}}}}},
            [&](const MResponseObj& reply) { message = reply.message; },
            [&](const QString& m) { message = m; });
        ASSERT_TRUE(waitFor([&] { return message.has_value(); }));
        messages.append(*message);
    }
    EXPECT_EQ(messages, (QStringList{"日志上传成功", "忙", "日志上传成功"}));
    // A refused request is still recorded as received; only the stored uploads leave it out.
    EXPECT_EQ(server.receivedRequests("uploadlog").size(), 3);
    // The lambda returns the list by value, so the test goes on with a copy and not with data the
    // server may be using.
    const QList<FakeLogUpload> accepted = server.withData([](FakeData& data) { return data.logUploads; });
    ASSERT_EQ(accepted.size(), 2);
    // The second stored upload is group 3, which shows that the refused group 2 left nothing
    // behind.
    EXPECT_EQ(accepted.at(1).data, (QJsonArray{QJsonObject{{"n", 3}}}));
    EXPECT_EQ(accepted.at(1).sid, 1001);
    EXPECT_EQ(accepted.at(1).did, 7);
    EXPECT_EQ(accepted.at(1).appId, "dealer");
}

TEST(FakeServerHoldTest, HeldRepliesWaitUntilTheirPathOrAllAreReleased) {
    // Holding and releasing must work alike whether the server runs on a thread of its own or on
    // the test's.
    for (const auto threading : {FakeServer::Threading::OwnThread, FakeServer::Threading::CallerThread}) {
        SCOPED_TRACE(threading == FakeServer::Threading::OwnThread ? "own thread" : "caller thread");
        FakeServer server(FakeData::demo(), threading);
        ASSERT_TRUE(server.start());
        server.addFile("/a.txt", "a", "text/plain");
        server.addFile("/b.txt", "b", "text/plain");
        // Holds each request to this path, while the fault on the other path is used up by its
        // first request.
        server.setFault("/a.txt", FakeFault::hold());
        server.setFault("/b.txt", FakeFault::hold().only(1));
        QNetworkAccessManager manager;
        const auto get = [&](const QString& path) {
            return std::unique_ptr<QNetworkReply>(manager.get(QNetworkRequest(QUrl(server.baseUrl() + path))));
        };
        const auto firstA = get("/a.txt");
        const auto secondA = get("/a.txt");
        const auto b = get("/b.txt");
        // Two requests to one path and one to the other. Waiting for all three makes sure that the
        // release below finds them.
        ASSERT_TRUE(waitFor([&] { return server.heldCount() == 3; }));
        EXPECT_EQ(server.heldCount("/a.txt"), 2);
        EXPECT_FALSE(firstA->isFinished() || secondA->isFinished() || b->isFinished());

        // Releases by path: both replies held for it go out, and the one for the other path stays.
        server.releaseHeld("/a.txt");
        ASSERT_TRUE(waitFor([&] { return firstA->isFinished() && secondA->isFinished(); }));
        EXPECT_EQ(firstA->readAll(), "a");
        EXPECT_EQ(secondA->readAll(), "a");
        EXPECT_FALSE(b->isFinished());
        EXPECT_EQ(server.heldCount(), 1);

        server.releaseHeld();
        ASSERT_TRUE(waitFor([&] { return b->isFinished(); }));
        EXPECT_EQ(b->readAll(), "b");
        EXPECT_EQ(server.heldCount(), 0);
        // The fault on this path was spent on the first request, so this one is answered without a
        // release.
        const auto again = get("/b.txt");
        ASSERT_TRUE(waitFor([&] { return again->isFinished(); })) << "hold().only(1) holds one reply";
        EXPECT_EQ(again->readAll(), "b");
    }
}

TEST(FakeServerHoldTest, ADroppedHeldRequestFailsOnlyItsOwnPath) {
    FakeServer server(FakeData::demo());
    ASSERT_TRUE(server.start());
    server.addFile("/a.txt", "a", "text/plain");
    server.addFile("/b.txt", "b", "text/plain");
    server.setFault("/a.txt", FakeFault::hold());
    server.setFault("/b.txt", FakeFault::hold());
    QNetworkAccessManager manager;
    const auto get = [&](const QString& path) {
        return std::unique_ptr<QNetworkReply>(manager.get(QNetworkRequest(QUrl(server.baseUrl() + path))));
    };
    const auto a = get("/a.txt");
    const auto b = get("/b.txt");
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 2; }));
    // The client retries a request whose connection closed unanswered once; that retry fails too.
    server.setFault("/a.txt", FakeFault::dropConnection());
    // The new fault has to be in place before this call. Otherwise the client's retry would meet
    // the old hold, and `a` would not finish.
    server.dropHeld("/a.txt");
    ASSERT_TRUE(waitFor([&] { return a->isFinished(); }));
    EXPECT_NE(a->error(), QNetworkReply::NoError);
    EXPECT_FALSE(b->isFinished());
    server.releaseHeld("/b.txt");
    ASSERT_TRUE(waitFor([&] { return b->isFinished(); }));
    EXPECT_EQ(b->readAll(), "b");
}

TEST(FakeServerHoldTest, APlanGivesEachRequestItsOwnFaultAndOneHeldRequestGoesAlone) {
    FakeServer server(FakeData::demo());
    ASSERT_TRUE(server.start());
    server.addFile("/a.txt", "a", "text/plain");
    // The plan is asked for each request and decides by its `n` parameter, so the order of arrival
    // plays no part. Returning no fault lets the request be answered as usual.
    server.planFaults("/a.txt", [](const FakeRequest& request) -> std::optional<FakeFault> {
        const int n = request.param("n").toInt();
        if (n == 1 || n == 3)
            return FakeFault::hold();
        if (n == 2)
            return FakeFault::dropConnection();
        return std::nullopt;
    });
    QNetworkAccessManager manager;
    std::map<int, std::unique_ptr<QNetworkReply>> replies;
    for (const int n : {1, 2, 3, 4})
        replies[n].reset(manager.get(QNetworkRequest(QUrl(server.baseUrl() + "/a.txt?n=" + QString::number(n)))));
    // Request 2 is refused on the client's retry as well, because the plan sees the same `n`
    // again. Requests 1 and 3 stay held.
    ASSERT_TRUE(waitFor([&] { return server.heldCount() == 2 && replies[2]->isFinished() && replies[4]->isFinished(); }));
    EXPECT_NE(replies[2]->error(), QNetworkReply::NoError);
    EXPECT_EQ(replies[4]->readAll(), "a");

    // Looks up the number the server gave the first request with this `n`. That request must
    // already have been received, since the result of the search is used without a check.
    const auto numberOf = [&server](int n) {
        const QList<FakeRequest> received = server.receivedRequests("/a.txt");
        return std::find_if(received.begin(), received.end(),
                            [n](const FakeRequest& request) { return request.param("n").toInt() == n; })
            ->number;
    };
    QList<qint64> numbers;
    for (const FakeRequest& request : server.receivedRequests("/a.txt"))
        numbers.append(request.number);
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()) && numbers.first() >= 1) << "numbered as received";
    // The requests may travel over different connections, so either 1 or 3 can arrive first.
    // Taking the smaller number first matches the order in which the server lists them.
    EXPECT_EQ(server.heldRequestNumbers(), (QList<qint64>{std::min(numberOf(1), numberOf(3)), std::max(numberOf(1), numberOf(3))}));

    // Releases one request by its number, although another is held on the same path.
    server.releaseHeldRequest(numberOf(3));
    ASSERT_TRUE(waitFor([&] { return replies[3]->isFinished(); }));
    EXPECT_EQ(replies[3]->readAll(), "a");
    EXPECT_FALSE(replies[1]->isFinished());
    EXPECT_EQ(server.heldRequestNumbers(), QList<qint64>{numberOf(1)});

    // Cleared, the plan meets no request; the one still held waits for its release.
    server.clearFaults();
    // The plan would have held this `n`; it is answered at once, so clearing the faults removed
    // the plan too.
    const std::unique_ptr<QNetworkReply> again(manager.get(QNetworkRequest(QUrl(server.baseUrl() + "/a.txt?n=3"))));
    ASSERT_TRUE(waitFor([&] { return again->isFinished(); }));
    EXPECT_EQ(again->readAll(), "a");
    EXPECT_FALSE(replies[1]->isFinished());
    server.releaseHeldRequest(numberOf(1));
    ASSERT_TRUE(waitFor([&] { return replies[1]->isFinished(); }));
    EXPECT_EQ(replies[1]->readAll(), "a");
    EXPECT_TRUE(server.heldRequestNumbers().isEmpty());
}

// A delayed reply is the normal one, written once its delay has passed; each waits on its own
// timer, so neither another path nor the same path's next request waits behind it.
TEST(FakeServerDelayTest, ADelayedReplyComesAsUsualAfterItsDelayAndHoldsNoOtherRequestUp) {
    // The server, the manager and the replies are declared in this order so that they are
    // destroyed in reverse; a reply still waiting at the end goes before the manager that made it.
    FakeServer server(FakeData::demo());
    ASSERT_TRUE(server.start());
    server.addFile("/a.txt", "a", "text/plain");
    server.addFile("/b.txt", "b", "text/plain");
    QNetworkAccessManager manager;
    const auto get = [&](const QString& path) {
        return std::unique_ptr<QNetworkReply>(manager.get(QNetworkRequest(QUrl(server.baseUrl() + path))));
    };

    server.setFault("/a.txt", FakeFault::delay(50));
    const std::unique_ptr<QNetworkReply> delayed[] = {get("/a.txt"), get("/a.txt"), get("/a.txt")};
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(std::begin(delayed), std::end(delayed),
                           [](const auto& r) { return r->isFinished(); });
    }));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(delayed[i]->error(), QNetworkReply::NoError);
        EXPECT_EQ(delayed[i]->readAll(), "a");
    }

    // A request waiting out a long delay: the next ones, to its path and another, are answered meanwhile.
    server.setFault("/a.txt", FakeFault::delay(600000).only(1));
    const auto waiting = get("/a.txt");
    // Three requests from above plus this one make four. Waiting for its arrival ensures that it
    // uses up the single delay; otherwise `next` could get there first and be the one delayed.
    ASSERT_TRUE(waitFor([&] { return server.receivedRequests("/a.txt").size() == 4; }));
    const auto other = get("/b.txt");
    const auto next = get("/a.txt");
    ASSERT_TRUE(waitFor([&] { return other->isFinished() && next->isFinished(); }));
    EXPECT_EQ(other->readAll(), "b");
    EXPECT_EQ(next->readAll(), "a");
    // The delay is 600000 ms, ten minutes, so the request is still waiting when the test ends.
    EXPECT_FALSE(waiting->isFinished()) << "the delayed one waits out its delay";
}

TEST_F(FakeServerTest, AnswersWhileTheCallersEventLoopIsBlocked) {
    // Blocking socket calls run no event loop on this thread, so a server that depended on that
    // loop could not answer.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(socket.waitForConnected(kWorkWaitMs));
    // The request is unsigned, and the refusal still comes with HTTP status 200; the failure is
    // told inside the JSON body.
    socket.write("GET /rks/1.0/start HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // Reading stops at the first sight of the envelope's key instead of waiting for the connection
    // to close. A wait that times out ends it too.
    QByteArray reply;
    while (!reply.contains("returncode") && socket.waitForReadyRead(kWorkWaitMs)) reply += socket.readAll();
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200")) << reply.toStdString();
    EXPECT_TRUE(reply.contains("签名校验失败"));
}

TEST_F(FakeServerTest, ActThenDropRunsTheEndpointThenClosesWithoutAnAnswer) {
    // Atomic because the endpoint runs on the server's thread while the test reads the count on
    // its own.
    std::atomic<int> acted = 0;
    server.addEndpoint("act", [&acted](const FakeRequest&, FakeData&) {
        ++acted;
        return FakeReply::ok();
    });
    server.setFault("act", FakeFault::actThenDrop());
    // The request written below uses this same path with an empty query after the question mark,
    // so the signature fits what is sent.
    const QString url = server.baseUrl() + FakeServer::apiPath("act?");
    // A raw socket sends the request exactly once. The network manager may retry after a
    // connection closed unanswered, and the endpoint could then run twice.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(socket.waitForConnected(kWorkWaitMs));
    socket.write("POST /rks/1.0/act? HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " +
                 RequestSigner::authorizationForUrl(url).toUtf8() + "\r\nContent-Length: 2\r\n\r\n{}");
    QByteArray reply;
    // Ends when the connection closes or when a wait runs out; the check of the socket's state
    // below tells the two apart.
    while (socket.waitForReadyRead(kWorkWaitMs))
        reply += socket.readAll();
    EXPECT_TRUE(reply.isEmpty()) << reply.toStdString();
    EXPECT_NE(socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(acted, 1);
    EXPECT_EQ(server.receivedRequests("act").size(), 1);
}

TEST_F(FakeServerTest, RecordsEveryRequestInOrder) {
    // A name with a leading slash is a full path of its own, whereas a bare name such as "act" is
    // reached below the API prefix.
    server.addEndpoint("/push/custom", [](const FakeRequest& request, FakeData&) {
        return FakeReply::ok(QJsonObject{{"echo", request.param("v")}});
    });
    RKSHttpRequestLogin::VerifyRegisterStatusWithPhoneNum(QString("1"), nullptr, nullptr);
    EXPECT_TRUE(waitFor([&] { return server.receivedRequests().size() == 1; }));
    EXPECT_EQ(server.receivedRequests()[0].path, "/rks/1.0/VerifyRegisterStatus");
    // Registering an endpoint records nothing, and the filter by path does not return requests
    // made to another one.
    EXPECT_TRUE(server.receivedRequests("/push/custom").isEmpty());
    server.clearReceivedRequests();
    EXPECT_TRUE(server.receivedRequests().isEmpty());
}

TEST(FakeDataTest, GeneratesRealisticRepeatableData) {
    const FakeData a = FakeData::generated(200, 7);
    // The same two arguments must give the same customers, so that a failure seen with generated
    // data can be repeated.
    const FakeData b = FakeData::generated(200, 7);
    const FakeData demo = FakeData::demo();
    // The generated customers come on top of the demo ones and do not replace them.
    EXPECT_EQ(a.customers.size(), demo.customers.size() + 200);
    EXPECT_GE(a.leads.size(), 5);
    EXPECT_EQ(a.colleaguesOf(1001).size(), 14);
    static const QRegularExpression chineseName("^[\\x{4e00}-\\x{9fa5}]{2,4}$");
    // Eleven digits in all: a 1, a digit from 3 to 9, then nine more.
    static const QRegularExpression mobile("^1[3-9][0-9]{9}$");
    // Customers and users go into one set, so an id shared between the two kinds also makes it
    // smaller than the sum checked below.
    QSet<qint64> ids;
    for (qsizetype i = 0; i < a.customers.size(); ++i) {
        EXPECT_EQ(a.customers[i].name, b.customers[i].name);
        EXPECT_TRUE(chineseName.match(a.customers[i].name).hasMatch()) << a.customers[i].name.toStdString();
        EXPECT_TRUE(mobile.match(a.customers[i].phone).hasMatch()) << a.customers[i].phone.toStdString();
        ids.insert(a.customers[i].id);
    }
    for (const FakeUser& user : a.users) ids.insert(user.id);
    EXPECT_EQ(ids.size(), a.customers.size() + a.users.size()) << "ids are unique";
    // The bound, 2147483648, is one more than a signed 32-bit integer can hold, so an id above it
    // would be damaged by any code that narrows it to an int.
    EXPECT_TRUE(std::any_of(ids.begin(), ids.end(), [](qint64 id) { return id > (qint64(1) << 31); }))
        << "some customer ids need more than 32 bits";
}

TEST(FakeServerExecutableTest, RunsStandaloneAndTheAppSignsInAgainstIt) {
    QProcess process;
    // Port 0 lets the system choose a free port, so runs side by side do not collide. The test
    // learns the number from the line the program prints.
    process.start(BuildTree::path(QStringLiteral("fakeserver")), {"--port", "0", "--data", "generated:50"});
    // Waits for a complete line, which the program prints once it listens. If none comes, its
    // error output becomes the failure message.
    ASSERT_TRUE(waitFor([&] { return process.canReadLine(); })) << process.readAllStandardError().toStdString();
    const QString line = QString::fromUtf8(process.readLine()).trimmed();
    const QRegularExpressionMatch match = QRegularExpression("listening on (http://127\\.0\\.0\\.1:\\d+)$").match(line);
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();
    // From here on the app's requests go to the separate process, so this must come before the
    // sign-in.
    Settings::instance().setValue("api/baseUrl", match.captured(1));

    std::optional<MUserInfo> user;
    // There is no failure callback, so a refused sign-in shows as the wait below running out.
    RKSHttpRequestLogin::loginWithPhone(
        FakeData::kDemoPhone, FakeData::kDemoPassword, [&](const MUserInfo& u) { user = u; }, nullptr);
    // Not fatal, so that the process is still ended when the sign-in fails.
    EXPECT_TRUE(waitFor([&] { return user.has_value(); }));
    process.kill();
    process.waitForFinished();
}

} // namespace
