// The process the exit test runs: it has the app's HTTP transport and picture loader start a
// transfer each, as a working day does, ends the application object and prints how many of
// the network managers' worker threads are still running ("threads N"), then leaves through
// static destruction like any process.

#include "data/net/ZRHttpClient.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/services/RemoteImageLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

// A port nothing listens on: each transfer fails at once, after its worker thread has started.
const QString kClosedServer = QStringLiteral("http://127.0.0.1:9");

int networkThreads() {
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("QNetworkAccess")) {
            ++count;
        }
    }
    return count;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s HOME\n", argv[0]);
        return 2;
    }
    // Like the app's shared transports, this one outlives the application object.
    std::unique_ptr<ZRHttpClient> transport;
    {
        QCoreApplication app(argc, argv);
        Paths::setHome(QString::fromLocal8Bit(argv[1]));
        // The app's own server, whose pictures are fetched wherever it is.
        Settings::instance().setValue(QStringLiteral("api/baseUrl"), kClosedServer);
        transport = ZRHttpClient::ClientWithBaseUrl(kClosedServer);
        QEventLoop waiting;
        int open = 2;
        auto ended = [&] {
            if (--open == 0) {
                waiting.quit();
            }
        };
        transport->getPath(
            QStringLiteral("/anything"), {}, [&](const QJsonValue&) { ended(); },
            [&](const ZRHttpError&, const QJsonValue&) { ended(); });
        const RemoteImageDownload picture = RemoteImageLoader::sharedInstance().load(
            QUrl(kClosedServer + QStringLiteral("/face.png")), &app, [&](const QImage&) { ended(); });
        waiting.exec();
        std::printf("running %d\n", networkThreads());
    }
    // A stopped thread may take a moment to leave the process's list: wait for it, never for
    // a thread that still runs (that one stays, and the count says so).
    int left = networkThreads();
    for (int tries = 0; left > 0 && tries < 500; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        left = networkThreads();
    }
    std::printf("threads %d\n", left);
    return 0;
}
