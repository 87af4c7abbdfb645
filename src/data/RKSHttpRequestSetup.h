#pragma once

#include "data/RKSHttpRequestBase.h"

#include <QJsonObject>

#include <optional>

// API calls of the set-up information (newest version, update address and message, forced
// flag) and of the newer-system-notice check. Reach them as RKSHttpRequest::...
class RKSHttpRequestSetup : public RKSHttpRequestBase {
public:
    using SetupSuccess =
        std::function<void(qint64 returnCode, const QString& message, const std::optional<QJsonObject>& setup)>;
    using ReturnCodeSuccess = std::function<void(qint64 returnCode, const QString& message)>;

    // Sends the signed-in user's id (0 without one), the build and the system version; success
    // gets the first entry of the result list, or nothing when it is empty.
    static void getSetupInfoWithOS(qint64 os, SetupSuccess success, MessageFailure failure);
    static void getSystemNoticeIsUpdatWithLastID(qint64 lastId, qint64 sId, ReturnCodeSuccess success,
                                                 MessageFailure failure);
};
