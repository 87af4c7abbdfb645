/*
 * Runs a ZRHttpClient against a fake server that holds requests back, so the tests can see which
 * requests have gone out while others wait, and what each one reports when it ends or is
 * cancelled.
 */
#include "data/net/ZRHttpClient.h"

#include "support/FakeServerFixture.h"
#include "support/WaitFor.h"

#include <memory>

namespace {

class ZRHttpClientConcurrencyTest : public FakeServerFixture {
protected:
    void SetUp() override {
        FakeServerFixture::SetUp();
        client = ZRHttpClient::ClientWithBaseUrl(server.baseUrl() + FakeServer::apiPath(QString()));
    }

    // Sends a request to "start" that writes its outcome (0 success, else the error code).
    void send(QList<int>& outcomes) {
        // The handlers keep a reference to the list, so it must outlive the request.
        client->getPath(
            "start", {}, [&outcomes](const QJsonValue&) { outcomes.append(0); },
            [&outcomes](const ZRHttpError& error, const QJsonValue&) { outcomes.append(error.code); });
    }

    // Destroyed before the base fixture's members, so the client goes before the server it talks
    // to.
    std::unique_ptr<ZRHttpClient> client;
};

TEST_F(ZRHttpClientConcurrencyTest, RequestsBeyondTheLimitWaitForARunningOneToEnd) {
    client->setMaxConcurrentOperationCount(1);
    server.setFault("start", FakeFault::hold().only(1));
    QList<int> outcomes;
    // Starts at a value no count can have, so a handler that never ran cannot pass for one.
    qsizetype receivedWhenTheFirstEnded = -1;
    client->getPath(
        "start", {},
        [&](const QJsonValue&) {
            // Counted inside the handler, as all three requests have arrived by the time the test
            // looks.
            receivedWhenTheFirstEnded = server.receivedRequests("start").size();
            outcomes.append(0);
        },
        nullptr);
    send(outcomes);
    send(outcomes);
    // Waiting requests count as well as the running one.
    EXPECT_EQ(client->operationCount(), 3);
    ASSERT_TRUE(waitFor([&] { return server.heldCount("start") == 1; }));
    EXPECT_TRUE(outcomes.isEmpty()) << "the others wait for the held one";
    server.releaseHeld();
    ASSERT_TRUE(waitFor([&] { return outcomes.size() == 3; }));
    EXPECT_EQ(receivedWhenTheFirstEnded, 1);
    EXPECT_EQ(outcomes, (QList<int>{0, 0, 0}));
    EXPECT_EQ(client->operationCount(), 0);
}

TEST_F(ZRHttpClientConcurrencyTest, CancellingEndsEveryRunningAndWaitingRequestOnceAsCancelled) {
    client->setMaxConcurrentOperationCount(2);
    server.setFault("start", FakeFault::hold());
    QList<int> outcomes;
    for (int i = 0; i < 4; ++i)
        send(outcomes);
    ASSERT_TRUE(waitFor([&] { return server.heldCount("start") == 2; }));
    client->cancelAllOperations();
    // Checked without waiting, so the handlers must have run before cancelAllOperations()
    // returned. Exactly four entries show that none reported twice.
    EXPECT_EQ(outcomes, QList<int>(4, ZRHttpError::Cancelled));
    EXPECT_EQ(client->operationCount(), 0);
    // The two that were waiting never reached the server.
    EXPECT_EQ(server.receivedRequests("start").size(), 2);
}

} // namespace
