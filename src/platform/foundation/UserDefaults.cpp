#include "platform/foundation/UserDefaults.h"

KeyValueFile& UserDefaults::standard() { return keyValueFileInPreferences(QStringLiteral("defaults.ini")); }
