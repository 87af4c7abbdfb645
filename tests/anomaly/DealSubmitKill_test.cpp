#include "anomaly/KillTestFixture.h"
#include "data/net/UserInfo.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/sync/DealUpload.h"
#include "deals/ClinchDealDelegate.h"
#include "deals/ClinchDealTableViewType.h"
#include "deals/ClinchDealViewController.h"
#include "fakeserver/FakeFault.h"
#include "support/BuildTree.h"
#include "support/DealCounts.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "support/WaitFor.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

// A deal submitted on the quick-record form with its bill photo picked just before, the app
// killed with SIGKILL at a moment drawn from the seed, 0 to 400 ms after its "提交" was pressed,
// while the server answers, holds or drops what it gets: the next start of the same
// salesperson's files shows the deal (photo and all) unless the server is known to hold it, and
// once it is settled the server holds it exactly once.

namespace {

const QString kDealPath = QStringLiteral("updateorinserttracerecord");
const QString kHistoryPath = QStringLiteral("gettransactionhistory");

// What the server does with the requests of the killed "提交".
enum class Server {
    Answers,            // everything answered at once
    HoldsTheHistory,    // the history's read held: the deal never goes
    ActsAnswerLost,     // the deal stored, its answer never delivered
    ActsAfterTheKill,   // the deal held unacted, acted on after the kill
    DropsUnacted,       // the deal held unacted and dropped
};

class Host : public ViewController, public ClinchDealDelegate {
public:
    void uploadDealInfoSuccess() override { ++heard; }
    void uploadDealInfoFail() override { ++heard; }
    int heard = 0;
};

class DealSubmitKill : public KillTestFixture, public testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        DBHelper::sharedInstance()->Close();
        DBHelperCustomerBook::sharedInstance()->Close();
    }

    int storedWithVin() { return dealsStoredWithVin(server, vin); }

    static qint64 keptCount() { return keptDealCount(); }

    // Starts the child, which submits the deal, and kills it `delayMs` after it pressed "提交".
    void submitAndKill(int delayMs) {
        QProcess child;
        startChild(child, BuildTree::path(QStringLiteral("deal_submit_workload")),
                   {Paths::home(), customer.name, customer.phone, vin},
                   {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(waitFor([&] { return child.canReadLine() || child.state() == QProcess::NotRunning; }, 60000));
        ASSERT_EQ(child.readLine().trimmed(), "pressed");
        QTimer::singleShot(delayMs, &child, [&child] { child.kill(); }); // SIGKILL
        ASSERT_TRUE(waitFor([&] { return child.state() == QProcess::NotRunning; }, 60000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "killed, not ended";
    }

    QString vin;
};

TEST_P(DealSubmitKill, TheNextStartShowsTheDealUnlessStoredAndItEndsStoredOnce) {
    const int seed = GetParam();
    QRandomGenerator random{quint32(seed)};
    const Server serves = Server(random.bounded(5));
    const int delayMs = int(random.bounded(401));
    vin = QStringLiteral("LSVKE9T2M5N6%1").arg(seed, 5, 10, QLatin1Char('0'));
    SCOPED_TRACE(QStringLiteral("seed %1: server %2, kill %3 ms after the press")
                     .arg(seed)
                     .arg(int(serves))
                     .arg(delayMs)
                     .toStdString());
    switch (serves) {
    case Server::Answers:
        break;
    case Server::HoldsTheHistory:
        server.setFault(kHistoryPath, FakeFault::hold().only(1));
        break;
    case Server::ActsAnswerLost:
        server.setFault(kDealPath, FakeFault::hold().only(1));
        break;
    case Server::ActsAfterTheKill:
    case Server::DropsUnacted:
        server.setFault(kDealPath, FakeFault::actLate().only(1));
        break;
    }
    ASSERT_NO_FATAL_FAILURE(submitAndKill(delayMs));
    if (serves == Server::ActsAfterTheKill) {
        server.releaseHeld(kDealPath);
    } else {
        server.dropHeld();
    }
    server.clearFaults();
    const int storedAtTheKill = storedWithVin();
    ASSERT_LE(storedAtTheKill, 1);

    // The app starts again on the same salesperson's files, its quick-record form new.
    signInThroughServer();
    ASSERT_TRUE(DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()));
    ASSERT_TRUE(DBHelperCustomerBook::sharedInstance()->Open(UserInfo::UserDirectory()));
    const qint64 kept = keptCount();
    EXPECT_TRUE(kept == 1 || (kept == 0 && storedAtTheKill == 1)) << "kept " << kept << ", stored " << storedAtTheKill;
    Host host;
    for (int tries = 0; tries < 3 && keptCount() > 0; ++tries) {
        auto* form = new ClinchDealViewController(QSizeF(320, 400), &host);
        form->setDelegate(&host);
        form->setClinchDealTableViewType(ClinchDealTableViewTypes::ClinchDealTableViewTypeQuickRecord);
        host.view()->addSubview(form->customTableView());
        form->customTableView()->reloadData();
        form->takeUpKeptDeal();
        ASSERT_TRUE(waitFor([form] { return !form->billImage().isNull(); })) << "the deal shows, photo and all";
        EXPECT_EQ(form->carNumberCell()->txfContent()->text(), vin);
        EXPECT_EQ(form->customerPhoneNum(), customer.phone);
        const int before = host.heard;
        form->uploadDealInfoWithId(0, 0);
        ASSERT_TRUE(waitFor([&] { return host.heard > before; }, 60000));
        delete form;
    }
    EXPECT_EQ(keptCount(), 0);
    EXPECT_EQ(storedWithVin(), 1) << "the server holds the deal once";
}

INSTANTIATE_TEST_SUITE_P(Seeds, DealSubmitKill, testing::Range(1, 21));

} // namespace
