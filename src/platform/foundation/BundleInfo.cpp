#include "platform/foundation/BundleInfo.h"

QString BundleInfo::identifier() { return QStringLiteral("com.zelvaro.dealer"); }
QString BundleInfo::version() { return QStringLiteral(ZELVARO_BUILD_VERSION); }
QString BundleInfo::shortVersion() { return QStringLiteral(ZELVARO_SHORT_VERSION); }
