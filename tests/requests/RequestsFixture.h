#pragma once

#include "data/net/RKSHttpRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"
#include "support/FakeServerFixture.h"
#include "support/WaitFor.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimeZone>

// What one request ended in: the mapped result written as text, or the failure message.
struct Outcome {
    std::optional<QString> value;
    std::optional<QString> failure;
    int callbacks = 0;

    bool done() const { return callbacks > 0; }
    void succeed(const QString& text) {
        ++callbacks;
        value = text;
    }
    RKSHttpRequest::MessageFailure failed() {
        return [this](const QString& message) {
            ++callbacks;
            failure = message;
        };
    }
};

// A request as the app's transport carried it: the shared client it went through, its path
// and the time-out it was given.
struct CarriedRequest {
    QString client;
    QString path;
    int timeoutSeconds = 0;
};

// The fake server with the demo salesperson signed in on a device in UTC+8, and a record of
// which shared client carried each request.
class RequestsFixture : public FakeServerFixture {
protected:
    static constexpr qint64 kDemoUserId = 1001;

    void SetUp() override {
        FakeServerFixture::SetUp();
        Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
        watch(RKSHttpRequestClient::APPClient(), "APPClient");
        watch(RKSHttpRequestClient::PushClient(), "PushClient");
        bool signedIn = false;
        RKSHttpRequest::loginWithPhone(
            FakeData::kDemoPhone, FakeData::kDemoPassword, [&](const MUserInfo&) { signedIn = true; },
            nullptr);
        ASSERT_TRUE(waitFor([&] { return signedIn; }));
        server.clearReceivedRequests();
        carried.clear();
    }

    // Runs `send` and waits for its one callback.
    Outcome run(const std::function<void(Outcome&)>& send) {
        Outcome outcome;
        send(outcome);
        EXPECT_TRUE(waitFor([&] { return outcome.done(); }));
        return outcome;
    }

    QList<CarriedRequest> carried;

private:
    void watch(RKSHttpRequestClient* client, const QString& name) {
        QObject::connect(client->client()->baseClient(), &QNetworkAccessManager::finished, &context_,
                         [this, name](QNetworkReply* reply) {
                             // The transport's own time-out timer is the longest one on the reply.
                             double timeout = 0;
                             for (const Timer* timer : reply->findChildren<Timer*>()) {
                                 timeout = qMax(timeout, timer->interval());
                             }
                             carried.append({name, reply->url().path(), int(timeout)});
                         });
    }

    QObject context_;
};
