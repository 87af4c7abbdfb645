// Resident memory of the whole app once the customer book's lists show: a stored, signed-in
// salesperson whose book of 20,000 customers was downloaded beforehand starts the app's window,
// opens "我的客户" and waits for the lists; beside the same run with 20 customers.
// Resident memory never goes back down, so every step runs in a fresh process of this program
// (see `Step`): one downloads the book from the fake server into a home of its own, then another
// starts the window on that home and reports its resident set size. The fake server runs in the
// parent, so its data is counted in neither figure.

#include "account/AccountScreens.h"
#include "app/AppDelegate.h"
#include "customers/CustomerBook.h"
#include "customers/CustomerBookListModel.h"
#include "customers/CustomerBookNavigationController.h"
#include "data/net/UserInfo.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/sync/CustomerDownloadManager.h"
#include "fakeserver/FakeServer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Window.h"
#include "support/DemoSalesperson.h"
#include "support/Finger.h"
#include "support/PeakRssSampler.h"
#include "support/RunUntil.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

constexpr int kLargeBook = 20000;
constexpr int kSmallBook = 20;
constexpr int kDemoCustomers = 30; // the demo data set's own customers
constexpr int kStepTimeoutMs = 180000;

// What a child process of this program does, named by its first argument.
const char* const kDownloadStep = "--download-book";
const char* const kOpenStep = "--open-book";

// ---- Child: the download --------------------------------------------------------------------

// Signs the demo salesperson in and downloads their whole book, as the first sign-in does.
int downloadBook(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules("zelvaro.*.info=false");
    if (!signInDemoSalesperson()) {
        return 1;
    }
    CustomerDownloadManager manager;
    DownloadEnd end;
    manager.addTarget(&end);
    manager.downloadCustomerBook(false);
    runUntil(end.done);
    UserDefaults::standard().synchronize();
    DBHelper::sharedInstance()->Close();
    DBHelperCustomerBook::sharedInstance()->Close();
    if (end.failed) {
        std::fprintf(stderr, "download failed\n");
        return 1;
    }
    return 0;
}

// ---- Child: the window ----------------------------------------------------------------------

CustomerBook* bookOf(const AppDelegate& delegate) {
    auto* stack = qobject_cast<CustomerBookNavigationController*>(delegate.n2());
    return stack ? stack->customerbook() : nullptr;
}

// Starts the app as its main does, opens "我的客户" and, once the lists show `customers`
// customers and nothing more is loading, prints the resident set size in MiB.
int openBook(int argc, char** argv) {
    const int customers = argc > 2 ? std::atoi(argv[2]) : 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelvaro"));
    QLoggingCategory::setFilterRules("zelvaro.*.info=false");
    AccountScreens::registerAll();
    AppDelegate delegate;
    delegate.didFinishLaunching();
    delegate.followApplicationState();
    Window* window = delegate.window();
    if (!waitFor([&] { return Ui::shows(window, QStringLiteral("我的客户")); }, kStepTimeoutMs)) {
        std::fprintf(stderr, "the tabs did not show\n");
        return 1;
    }
    // A first start on a device lays the guide over the tabs; a tap takes it away.
    if (!Ui::shownOverlays(window).isEmpty()) {
        Finger::tap(window);
    }
    if (!Ui::press(window, QStringLiteral("我的客户"))) {
        std::fprintf(stderr, "no \"我的客户\" to press\n");
        return 1;
    }
    const bool shown = waitFor(
        [&] {
            CustomerBook* book = bookOf(delegate);
            return book && book->uidata()->datas.size() == customers && !book->model()->isBuilding() &&
                   !book->isLocked() && !CustomerDownloadManager::shareInstance()->isDownloading() &&
                   Ui::shownOverlays(window).isEmpty();
        },
        kStepTimeoutMs);
    if (!shown) {
        std::fprintf(stderr, "the book's lists did not show %d customers\n", customers);
        return 1;
    }
    window->layoutIfNeeded();
    window->repaint();
    std::printf("resident %.1f\n", residentMiB());
    return 0;
}

// ---- Parent ---------------------------------------------------------------------------------

// Runs this program in a child process on the home and server settings; its output, or
// nothing when it failed.
std::optional<QByteArray> runStep(const QString& home, const QString& config, const QStringList& arguments) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ZELVARO_HOME", home);
    environment.insert("ZELVARO_CONFIG", config);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(2 * kStepTimeoutMs) || child.exitStatus() != QProcess::NormalExit ||
        child.exitCode() != 0) {
        return std::nullopt;
    }
    return child.readAllStandardOutput();
}

// The resident MiB of the window with a book of `customers`, downloaded beforehand; 0 when a
// step failed.
double residentWithBook(int customers) {
    FakeData data = FakeData::generated(std::max(0, customers - kDemoCustomers));
    data.customers.resize(customers);
    FakeServer server(std::move(data), FakeServer::Threading::OwnThread);
    QTemporaryDir work;
    if (!server.start() || !work.isValid()) {
        return 0;
    }
    const QString home = QDir(work.path()).filePath("home");
    const QString config = QDir(work.path()).filePath("zelvaro.ini");
    {
        QSettings ini(config, QSettings::IniFormat);
        ini.setValue("api/baseUrl", server.baseUrl());
        ini.setValue("push/oldBaseUrl", server.baseUrl() + FakeServer::pushPath(QString()));
    }
    if (!runStep(home, config, {kDownloadStep})) {
        return 0;
    }
    const std::optional<QByteArray> output = runStep(home, config, {kOpenStep, QString::number(customers)});
    double mib = 0;
    if (output && std::sscanf(output->constData(), "resident %lf", &mib) == 1) {
        return mib;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], kDownloadStep) == 0) {
        return downloadBook(argc, argv);
    }
    if (argc > 1 && std::strcmp(argv[1], kOpenStep) == 0) {
        return openBook(argc, argv);
    }
    QCoreApplication app(argc, argv);
    const double large = residentWithBook(kLargeBook);
    const double small = residentWithBook(kSmallBook);
    if (large <= 0 || small <= 0) {
        std::fprintf(stderr, "a measuring step failed\n");
        return 1;
    }
    std::printf("bench customerbook_open_rss_%d: %.1f MiB, reference %.1f MiB, ratio %.2f (goal 1.5)\n",
                kLargeBook, large, small, large / small);
    return 0;
}
