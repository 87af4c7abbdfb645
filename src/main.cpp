#include "account/AccountScreens.h"
#include "shell/app/AppDelegate.h"

#include "platform/ui/Window.h"

#include <QApplication>
#include <QTimer>

#include <cstring>

namespace {

// The start-up benchmark runs the app with this flag: it quits once the window has painted.
bool exitsAfterFirstFrame(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--exit-after-first-frame") == 0) return true;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelvaro"));
    const bool exitAfterFirstFrame = exitsAfterFirstFrame(argc, argv);

    AccountScreens::registerAll();
    AppDelegate delegate;
    delegate.didFinishLaunching();
    delegate.followApplicationState();
    if (exitAfterFirstFrame) {
        // Painting happens in the event loop; a zero timer runs right after the first pass.
        delegate.window()->repaint();
        QTimer::singleShot(0, &app, &QApplication::quit);
    }
    return app.exec();
}
