#include "platform/foundation/SecureStore.h"

KeyValueFile& SecureStore::shared() { return keyValueFileInPreferences(QStringLiteral("credentials.ini")); }
