#include "anomaly/KillTestFixture.h"
#include "data/net/UserInfo.h"
#include "data/sync/SessionDraft.h"
#include "fakeserver/FakeSalesHistory.h"
#include "platform/foundation/Paths.h"
#include "support/BuildTree.h"
#include "support/WaitFor.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// A screen's "保存" pressed, the app then killed with SIGKILL at a random moment after it, while
// the server answers at once or holds the request: whatever the moment, what was typed is either
// on the server or kept for the salesperson's next start of the screen; never neither.

namespace {

struct ScreenSave {
    const char* screen;
    const char* endpoint;
    QString draftName;   // the kept input's name
    const char* field;   // the kept field holding the text
    QString text;
    // Whether the server holds `text` as the screen sent it.
    std::function<bool(FakeData&, qint64 salesperson, qint64 customer, const QString& text)> serverHolds;

    // The text of the `kill`-th save, so that none finds an earlier one's on the server; the
    // purchase code is the one the server knows, verified anew each time.
    QString textOf(int kill) const {
        if (QLatin1String(screen) == QLatin1String("purchaseCode")) {
            return text;
        }
        return QLatin1String(screen) == QLatin1String("invoice") ? text.left(16) + QString::number(kill)
                                                                 : text + QString::number(kill);
    }
};

class ScreenSaveKill : public KillTestFixture {
protected:
    // Starts the child on `save`, and kills it `delay` ms after it pressed its send.
    void saveAndKill(const ScreenSave& save, const QString& text, int delay) {
        QProcess child;
        startChild(child, BuildTree::path(QStringLiteral("screen_save_workload")),
                   {Paths::home(), QString::fromLatin1(save.screen), text, QString::number(customer.id),
                    customer.name});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(waitFor([&] { return child.canReadLine() || child.state() == QProcess::NotRunning; }));
        ASSERT_EQ(child.readLine().trimmed(), "saved");
        QTimer::singleShot(delay, &child, [&child] { child.kill(); });
        ASSERT_TRUE(waitFor([&] { return child.state() == QProcess::NotRunning; }));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "killed, not ended";
    }
};

TEST_F(ScreenSaveKill, WhatWasTypedIsOnTheServerOrKeptWheneverTheAppIsKilled) {
    const ScreenSave saves[] = {
        {"customerProfile", "updateorinsertclientinfo", QStringLiteral("customerProfile/%1").arg(customer.id), "qq",
         QStringLiteral("2024060"),
         [](FakeData& data, qint64, qint64 cid, const QString& text) { return data.profileOf(cid).qq == text; }},
        {"smsTemplate", "AddTemplate", QStringLiteral("smsTemplate/0"), "text", QStringLiteral("周末到店试驾送保养"),
         [](FakeData& data, qint64 me, qint64, const QString& text) {
             const QList<FakeTemplate> saved = data.templatesOf(me);
             return std::any_of(saved.cbegin(), saved.cend(),
                                [&](const FakeTemplate& entry) { return entry.content == text; });
         }},
        {"purchaseCode", "verifyclientcodecps", QStringLiteral("purchaseCode"), "code",
         FakeSalesHistory::kDemoPurchaseCode,
         [](FakeData& data, qint64, qint64, const QString& text) {
             return std::any_of(data.purchaseCodes.cbegin(), data.purchaseCodes.cend(),
                                [&](const FakePurchaseCode& code) { return code.code == text && code.verified; });
         }},
        {"invoice", "uploadbuycarinvoice", QStringLiteral("invoice"), "vin", QStringLiteral("LXA3B45C7D1234567"),
         [](FakeData& data, qint64, qint64, const QString& text) {
             return std::any_of(data.invoices.cbegin(), data.invoices.cend(),
                                [&](const FakeInvoice& invoice) { return invoice.vin == text; });
         }},
        {"ownProfile", "editdealersalesinfo", QStringLiteral("ownProfile"), "name", QStringLiteral("王晓东"),
         [](FakeData& data, qint64 me, qint64, const QString& text) { return data.userById(me)->name == text; }},
    };
    // Seeded, so that a failing moment is found again; a kill up to 300 ms after the press lands
    // before, during or after the request, as the machine goes.
    QRandomGenerator random(7919);
    constexpr int kKillsPerScreen = 3;
    for (const ScreenSave& save : saves) {
        for (int kill = 0; kill < kKillsPerScreen; ++kill) {
            const bool held = kill % 2 == 1;
            const int delay = int(random.bounded(300));
            const QString text = save.textOf(kill);
            SCOPED_TRACE(std::string(save.screen) + (held ? ", request held" : ", answered at once") +
                         ", killed after " + std::to_string(delay) + " ms");
            server.clearFaults();
            if (held) {
                server.setFault(save.endpoint, FakeFault::actLate().only(1));
            }
            ASSERT_NO_FATAL_FAILURE(saveAndKill(save, text, delay));
            server.dropHeld();

            signInThroughServer();
            const SessionDraft draft(save.draftName);
            const std::optional<ScreenDraft> kept = draft.kept();
            const bool onServer = server.withData(
                [&](FakeData& data) { return save.serverHolds(data, salesperson, customer.id, text); });
            EXPECT_TRUE(onServer || (kept && kept->fields.value(save.field).toString() == text))
                << "what was typed is lost";
            if (held) {
                EXPECT_FALSE(onServer);
                EXPECT_TRUE(kept.has_value()) << "kept before the request went out";
            }
            draft.forget();
            server.withData([&](FakeData& data) {
                for (FakePurchaseCode& code : data.purchaseCodes) {
                    code.verified = false;
                }
            });
        }
    }
}

} // namespace
