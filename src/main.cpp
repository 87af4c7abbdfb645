#include "account/AccountScreens.h"
#include "app/AppDelegate.h"

#include "platform/services/PushService.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// The start-up benchmark runs the app with this flag: it quits once the window has painted.
bool exitsAfterFirstFrame(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--exit-after-first-frame") == 0)
            return true;
    }
    return false;
}

// `--push PAYLOAD` or `--push-opened PAYLOAD` hands a remote notification to the app that runs
// already, as the push service would, and ends: 0 when it was delivered. -1: not such a call.
int sendPush(int argc, char* argv[]) {
    for (int i = 1; i + 1 < argc; ++i) {
        const bool opened = std::strcmp(argv[i], "--push-opened") == 0;
        if (opened || std::strcmp(argv[i], "--push") == 0) {
            QCoreApplication sender(argc, argv);
            if (PushService::send(PushService::kDefaultHookName, QByteArray(argv[i + 1]), opened))
                return 0;
            std::fprintf(stderr, "No running Zelvaro app took the push.\n");
            return 1;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[]) {
    if (const int sent = sendPush(argc, argv); sent >= 0) {
        return sent;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelvaro"));
    const bool exitAfterFirstFrame = exitsAfterFirstFrame(argc, argv);

    AccountScreens::registerAll();
    AppDelegate delegate;
    delegate.didFinishLaunching();
    delegate.followApplicationState();
    PushService::sharedInstance().listen(PushService::kDefaultHookName);
    if (exitAfterFirstFrame) {
        // Painting happens in the event loop; a zero timer runs right after the first pass.
        delegate.window()->repaint();
        QTimer::singleShot(0, &app, &QApplication::quit);
    }
    return app.exec();
}
