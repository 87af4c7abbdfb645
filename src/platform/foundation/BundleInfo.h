#pragma once

#include <QString>

// The identity of this build of the app.
class BundleInfo {
public:
    static QString identifier();
    static QString version();      // the build number
    static QString shortVersion(); // the marketing version, "1.0.0"
};
