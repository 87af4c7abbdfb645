#pragma once

#include "platform/foundation/KeyValueFile.h"

// The app's user defaults: small settings and flags that survive restarts.
class UserDefaults {
public:
    static KeyValueFile& standard();
};
