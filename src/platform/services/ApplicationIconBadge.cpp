#include "platform/services/ApplicationIconBadge.h"

#include <atomic>

namespace {
std::atomic<qint64> badgeNumber = 0;
} // namespace

qint64 ApplicationIconBadge::applicationIconBadgeNumber() {
    return badgeNumber;
}

void ApplicationIconBadge::setApplicationIconBadgeNumber(qint64 number) {
    badgeNumber = qMax<qint64>(0, number);
}
