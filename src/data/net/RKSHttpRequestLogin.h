#pragma once

#include "account/MSearchDealerInfo.h"
#include "account/RegisteInfo.h"
#include "data/net/MUserInfo.h"
#include "data/net/RKSHttpRequestBase.h"

#include <QImage>
#include <QJsonObject>
#include <QVariantMap>

#include <optional>

// API calls of sign-in and sign-out, the profile, registration, forgotten passwords, the daily
// set-up report, the log upload and the push registration. Reach them as RKSHttpRequest::...
class RKSHttpRequestLogin : public RKSHttpRequestBase {
public:
    // Signs in; the session is stored, as a new session whatever token it brings (see
    // RKSHttpRequestClient::sessionSignedIn), and the reply's templates taken over, before
    // `success` runs. A reply that signs in nobody clears the session and fails with the
    // system-error text.
    static void loginWithPhone(const QString& phone, const QString& password,
                               std::function<void(const MUserInfo& user)> success, MessageFailure failure);
    // The session is cleared when the server answers, successfully or not, unless another
    // session has begun meanwhile. Without a user: failure "用户不存在".
    static void logoutForUser(const std::optional<MUserInfo>& user, EnvelopeSuccess success,
                              MessageFailure failure);
    // `sex` "男" sends 1, anything else 2; the image travels as Base64 JPEG, or "" without one.
    // Success gets the new photo address: the first entry of the result list, which is the
    // address itself ("" when the reply has none).
    static void editUserInfo(
        const MUserInfo& edited, const MUserInfo& user, const QString& sex,
        const std::optional<QImage>& image,
        std::function<void(qint64 returnCode, const QString& message, const QString& photoAddress)> success,
        MessageFailure failure);
    // Without keywords nothing is sent and no callback runs (an empty text is sent).
    static void searchKeywords(const std::optional<QString>& keywords,
                               std::function<void(const QList<MSearchDealerInfo>& dealers)> success,
                               MessageFailure failure);
    // Success gets the first entry of the result list (the set-up information), or nothing.
    static void getSetupInfoUserId(const QString& sid, const QString& os, const QString& osVersion,
                                   const QString& appVersion, const QString& mobilebrand,
                                   std::function<void(const std::optional<QJsonObject>& setup)> success,
                                   MessageFailure failure);
    static void VerifyRegisterStatusWithPhoneNum(const std::optional<QString>& phone, MessageSuccess success,
                                                 MessageFailure failure);
    static void getConfirmCodeForPhone(const std::optional<QString>& phone, MessageSuccess success,
                                       MessageFailure failure);
    // A failure with code 1 reaches the caller as "验证码错误".
    static void postRegistWithInfo(const RegisteInfo& info, EnvelopeSuccess success, MessageFailure failure);
    static void postUpLoadWithInfo(const QVariantMap& info, EnvelopeSuccess success, MessageFailure failure);
    static void getVerificationCodeWithPhoneNumber(const std::optional<QString>& phone,
                                                   MessageSuccess success, MessageFailure failure);
    static void verifyForgetPasswordCodeWithPhoneNumber(const std::optional<QString>& phone,
                                                        const std::optional<QString>& code,
                                                        MessageSuccess success, MessageFailure failure);
    static void forgetPasswordWithPhoneNumber(const std::optional<QString>& phone,
                                              const std::optional<QString>& password, MessageSuccess success,
                                              MessageFailure failure);
    // Registers the device with the push service. Sends nothing without a stored device token
    // or a signed-in user with an id; fails with "L：参数错误" when no user is given. The
    // outcome is never reported.
    static void registPushForUser(const std::optional<MUserInfo>& user, MessageFailure failure);
    static void unRegistPushForUser(const std::optional<MUserInfo>& user, MessageFailure failure);
    // Tells the API server the device token; sends nothing under the same conditions as the
    // push registration or when no user is given. The outcome is never reported.
    static void updateDeviceTokenForUser(const std::optional<MUserInfo>& user);
    // Model, system version, "dealer" and the build version, joined by tabs.
    static QString p_createDeviceName();

private:
    static void sendPushRegistration(const QString& path, bool withUniqueDevice,
                                     const std::optional<MUserInfo>& user, MessageFailure failure);
};
