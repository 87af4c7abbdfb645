/*
 * Provides the single shared settings object, lightens the status bar of the key window, and
 * answers the strings that describe this client, three of which userAgent() joins.
 */
#include "kit/style/KQFlatSettings.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"

#include <QSysInfo>

KQFlatSettings& KQFlatSettings::sharedInstance() {
    static KQFlatSettings* const instance = new KQFlatSettings;
    return *instance;
}

void KQFlatSettings::navigationBarApperance() const {
    // Without a key window nothing happens and nothing is remembered, so the call has to be made
    // again once there is one.
    if (Window* window = Window::keyWindow()) {
        window->statusBar()->setStyle(StatusBar::Style::LightContent);
    }
}

QString KQFlatSettings::platformCode() { return QStringLiteral("1"); }

QString KQFlatSettings::applicationCode() { return QStringLiteral("2"); }

QString KQFlatSettings::clientVersion() { return BundleInfo::version(); }

QString KQFlatSettings::userAgent() {
    // One arg() call fills all three markers in a single pass, so a "%1" inside the version would
    // stay as it is.
    return QStringLiteral("a%1-pm%2-v%3").arg(applicationCode(), platformCode(), clientVersion());
}

QString KQFlatSettings::systemVersion() { return QSysInfo::productVersion(); }

QString KQFlatSettings::deviceModel() { return QSysInfo::productType(); }

std::optional<QString> KQFlatSettings::serviceProvider() { return std::nullopt; }
