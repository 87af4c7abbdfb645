/*
 * Registers or unregisters the device through one shared routine, which reads the user id and the
 * device token at the moment of the call and puts both into the request path.
 */
#include "data/net/RKSHttpRequestPush.h"

#include "data/net/AppInfo.h"
#include "data/net/PushRegistrationQuery.h"
#include "data/net/UserInfo.h"

void RKSHttpRequestPush::registPushSuccess(EnvelopeSuccess success, MessageFailure failure) {
    send(QStringLiteral("reg"), true, std::move(success), std::move(failure));
}

void RKSHttpRequestPush::unRegistPushSuccess(EnvelopeSuccess success, MessageFailure failure) {
    send(QStringLiteral("unreg"), false, std::move(success), std::move(failure));
}

void RKSHttpRequestPush::send(const QString& action, bool withUniqueDevice, EnvelopeSuccess success,
                              MessageFailure failure) {
    const qint64 userId = UserInfo::signedInUserId();
    const QString deviceToken = AppInfo::DeviceToken();
    // An empty text means the request may go. The user is checked first, so with both user and
    // token missing the caller hears about the user.
    const QString refusal = userId == 0             ? QStringLiteral("用户不存在")
                            : deviceToken.isEmpty() ? QStringLiteral("DeviceToken不存在")
                                                    : QString();
    if (!refusal.isEmpty()) {
        if (failure)
            failure(refusal);
        return;
    }
    // The query is already in the path, so the parameter map stays empty.
    RKSHttpRequestClient::PushClient()->getPath(
        PushRegistrationQuery::path(action, withUniqueDevice, deviceToken, userId), {},
        envelope(std::move(success)), messageOnly(std::move(failure)));
}
