#pragma once

#include "data/net/RKSHttpRequestBase.h"

// The registration of the device with the push service of the API server, for the signed-in
// user and the stored device token. Reach them as RKSHttpRequest::...
class RKSHttpRequestPush : public RKSHttpRequestBase {
public:
    // GET "reg" (with "uniqueDevice") and "unreg" with the query of PushRegistrationQuery.
    // Nothing is sent when nobody with an id is signed in (failure "用户不存在") or no device
    // token is stored (failure "DeviceToken不存在").
    static void registPushSuccess(EnvelopeSuccess success, MessageFailure failure);
    static void unRegistPushSuccess(EnvelopeSuccess success, MessageFailure failure);

private:
    static void send(const QString& action, bool withUniqueDevice, EnvelopeSuccess success,
                     MessageFailure failure);
};
