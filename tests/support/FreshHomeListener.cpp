#include "support/FreshHomeListener.h"

#include "data/net/ServerClock.h"
#include "data/net/ServerStampClock.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/services/DesktopNotifier.h"
#include "platform/services/RemoteImageRoute.h"
#include "platform/services/SchemeHandlers.h"
#include "session/SetupManager.h"

#include <QCoreApplication>

void FreshHomeListener::OnTestStart(const testing::TestInfo&) {
    home_ = std::make_unique<QTemporaryDir>();
    Paths::setHome(home_->path());
    Clock::setTimersDriven(false);
    Clock::setNow(std::nullopt);
    Clock::setTimeZone(std::nullopt);
    Settings::instance().reload();
    // A test device has programs for "tel:" and "sms:", as a phone does; tests of a desktop
    // without them say so.
    SchemeHandlers::setLookup([](const QString&) { return true; });
    // Pictures' names resolve through the system unless a test answers for it.
    RemoteImageRoute::setLookup({});
    // Nothing reaches the machine's own desktop from a test; tests of it start a
    // NotificationPeer.
    DesktopNotifier::sharedInstance().setConnectionName(QStringLiteral("no notification peer"));
    // The set-up manager lives for the process; a fresh home is a device nobody used yet.
    SetupManager& setup = SetupManager::shareInstance();
    setup.setupInfoData.reset();
    setup.isHadVersionUpdate = false;
    setup.isHadSystemNoticeUpdate = false;
    // What the process learnt of the server's clock came from an earlier test's server.
    ServerClock::reset();
    ServerStampClock::reset();
}

void FreshHomeListener::OnTestEnd(const testing::TestInfo&) {
    // Let deferred deletes and queued blocks of this test run before its home goes away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    Paths::setHome(QString());
    home_.reset();
}
