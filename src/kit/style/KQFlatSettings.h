#pragma once

#include "kit/style/KQFlatSettingsCatalogue.h"

#include <QString>

#include <optional>

// The app's style catalogue: the shared colours, fonts and the one margin, one named
// property per use, read by the button styles, the selection sheet, the nib cell, the drawn
// navigation bar and the calculator; and the app's palette of tokens, the colours and fonts
// every other screen takes by meaning (static: KQFlatSettings::screenBackground()). Both come
// from resources/style/KQFlatSettings.txt (see KQFlatSettingsCatalogue); this class adds the
// process-wide instance and the client identity values.
class KQFlatSettings : public KQFlatSettingsCatalogue {
public:
    // Created on first use, once, also under concurrent first calls; never destroyed, so
    // its fonts outlive the application object safely.
    static KQFlatSettings& sharedInstance();

    // The look of the navigation bars' surroundings: the light status bar over the key window.
    void navigationBarApperance() const;

    static QString platformCode();    // "1"
    static QString applicationCode(); // "2"
    static QString clientVersion();   // the bundle's build version
    // "a<applicationCode>-pm<platformCode>-v<clientVersion>", e.g. "a2-pm1-v2.3.1".
    static QString userAgent();
    static QString systemVersion();
    static QString deviceModel();
    // The cellular carrier's name; nothing, as this machine has no telephony.
    static std::optional<QString> serviceProvider();

private:
    KQFlatSettings() = default;
};
