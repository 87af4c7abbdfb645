#pragma once

#include "data/sync/AsynQueueManagerStrategyADelegate.h"
#include "support/FakeServerFixture.h"

#include <QObject>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <algorithm>

// What the tests that start a child process and kill it share: the fake server, a settings file
// that points the child at it (ZELVARO_CONFIG), and the demo salesperson with a customer of
// theirs.
class KillTestFixture : public FakeServerFixture {
protected:
    void SetUp() override {
        FakeServerFixture::SetUp();
        ASSERT_TRUE(config.open());
        config.write(QStringLiteral("[api]\nbaseUrl=%1\n").arg(server.baseUrl()).toUtf8());
        config.flush();
        customer = server.withData([this](FakeData& data) {
            const auto me = std::find_if(data.users.begin(), data.users.end(),
                                         [](const FakeUser& user) { return user.phone == FakeData::kDemoPhone; });
            salesperson = me->id;
            return *std::find_if(data.customers.begin(), data.customers.end(),
                                 [&](const FakeCustomer& customer) { return customer.salesId == me->id; });
        });
    }

    qint64 salesperson = 0;
    FakeCustomer customer;
    QTemporaryFile config;
};

// Counts the upload worker's passes as they end.
struct PassEnds : QObject, AsynQueueManagerStrategyADelegate {
    void notifyAsynQueueStart() override {}
    void notifyAsynQueueFinish() override { ++finished; }
    int finished = 0;
};
