#pragma once

#include "platform/foundation/KeyValueFile.h"

// Credentials (the session token) kept apart from the user defaults in an owner-only file.
class SecureStore {
public:
    static KeyValueFile& shared();
};
