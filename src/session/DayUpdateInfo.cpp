#include "session/DayUpdateInfo.h"

#include "data/net/UserInfo.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/KeyValueFile.h"
#include "util/Utility_Time.h"

const QString DayUpdateInfo::kSetupInfoUpateTime = QStringLiteral("SetupInfoUpateTime");

namespace {

QString today() { return Utility_Time::getyyyy_MM_dd(qint64(Utility_Time::timeSince1970())); }

} // namespace

QString DayUpdateInfo::userKey(const QString& name) {
    const auto user = UserInfo::User();
    return QStringLiteral("%1_%2").arg(user ? user->userPhone : QStringLiteral("(null)"), name);
}

void DayUpdateInfo::updateUpdateTimeByKey(const QString& name) {
    UserDefaults::standard().set(userKey(name), today());
}

bool DayUpdateInfo::hadUpdateTodayByKey(const QString& name) {
    const QString stored = UserDefaults::standard().string(userKey(name));
    return !stored.isEmpty() && stored == today();
}
