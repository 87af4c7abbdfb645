#pragma once

#include "data/sync/AsynQueueManagerStrategyADelegate.h"
#include "support/FakeServerFixture.h"

#include <QObject>
#include <QProcess>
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

    // Starts `program` as a child signed in as the demo salesperson against the fake server, its
    // errors on ours; `extra` adds to its environment.
    void startChild(QProcess& child, const QString& program, const QStringList& arguments,
                    const QList<QPair<QString, QString>>& extra = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ZELVARO_CONFIG", config.fileName());
        environment.insert("ZELVARO_CRASH_ACCOUNT", FakeData::kDemoPhone + " " + FakeData::kDemoPassword);
        for (const auto& [name, value] : extra) {
            environment.insert(name, value);
        }
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(program, arguments);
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
