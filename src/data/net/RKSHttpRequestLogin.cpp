/*
 * Turns each account action into one request, and its reply into stored state or a plain callback.
 * Signing in replaces the user held by UserInfo, signing out clears it, and the push and
 * device-token calls take the user id from there, so they send nothing before a sign-in.
 * Registration and the log upload go through the push client, the push registration through the
 * old push client, and the rest through the app client. An absent phone, password, code, keyword
 * text or user ends a call early, in some with a failure message and in others silently.
 */
#include "data/net/RKSHttpRequestLogin.h"

#include "account/PushInfo.h"
#include "data/net/AppInfo.h"
#include "data/net/PushRegistrationQuery.h"
#include "data/net/RKSHttpRequestClient.h"
#include "data/net/UserInfo.h"
#include "detail/TemplateSaveHelper.h"
#include "util/Des.h"

#include <QBuffer>

namespace {

RKSHttpRequestClient* app() {
    return RKSHttpRequestClient::APPClient();
}
RKSHttpRequestClient* push() {
    return RKSHttpRequestClient::PushClient();
}

// Compares the id and the token together, so the same user signed in again with a different token
// counts as another session. With nobody stored the answer is false.
bool isSameSession(const std::optional<MUserInfo>& a, const MUserInfo& b) {
    return a && a->userId == b.userId && a->userToken == b.userToken;
}

// Encodes in memory at quality 100, the least lossy JPEG setting. A null image writes no bytes and
// so gives an empty text, the same as sending no photo. Base64 is pure ASCII, which is why
// fromLatin1 loses nothing.
QString jpegBase64(const QImage& image) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 100);
    return QString::fromLatin1(jpeg.toBase64());
}

// The reply's first list entry is the new photo address; a server that answers with an entry
// keyed "PhotoUrl" (the key the sign-in reply uses for it) is read too.
QString photoAddressOf(const MResponseObj& response) {
    // The list may be absent or empty in a reply that still counts as a success, and first() must
    // not be called on an empty list.
    if (!response.result || response.result->list.isEmpty()) {
        return QString();
    }
    const QJsonValue first = response.result->list.first();
    // An entry that is neither a text nor an object with a text under that key ends as an empty
    // string, because toString() gives one for other JSON types.
    return first.isObject() ? first.toObject().value(QStringLiteral("PhotoUrl")).toString()
                            : first.toString();
}

} // namespace

void RKSHttpRequestLogin::loginWithPhone(const QString& phone, const QString& password,
                                         std::function<void(const MUserInfo&)> success,
                                         MessageFailure failure) {
    const QVariantMap parameters{
        {"mobile", phone},
        {"password", passwordDigest(password)},
        {"apptype", "rks"},
        {"appversion", AppInfo::AppVersion()},
        {"devicetoken", PushInfo::PushID()},
    };
    // The stored user changes only in the success callback, so a request that fails leaves an
    // earlier session as it was.
    app()->getPath(
        "login", parameters,
        [success, failure](const MResponseObj& response) {
            // A missing entry, a missing "UserInfo" and one that is not an object all leave `user`
            // empty and meet in the one failure branch below.
            const auto entry = response.firstListEntry();
            const QJsonValue userJson = entry ? entry->value("UserInfo") : QJsonValue();
            std::optional<MUserInfo> user =
                userJson.isObject() ? MUserInfo::fromJson(userJson.toObject()) : std::nullopt;
            // Only a user with an id and a token is a session; anything less signs nobody in.
            if (user && (!user->userId || user->userToken.isEmpty())) {
                user.reset();
            }
            // Stored before the check on purpose of the header's contract: an empty `user` clears
            // the old session here, and the failure callback already finds nobody signed in.
            UserInfo::setUser(user);
            if (!user) {
                if (failure)
                    failure(RKSHttpRequestClient::kSystemMessage);
                return;
            }
            // A new session, even when the server gave back the token of a session refused or
            // signed out earlier: nothing that session left holds the new one back.
            RKSHttpRequestClient::sessionSignedIn();
            // The new user is stored first: the template file belongs to them.
            TemplateSaveHelper::saveTemplatesWithDic(userJson.toObject());
            // Runs last, so the caller finds both the session and the templates in place.
            if (success)
                success(*user);
        },
        messageOnly(failure));
}

void RKSHttpRequestLogin::logoutForUser(const std::optional<MUserInfo>& user, EnvelopeSuccess success,
                                        MessageFailure failure) {
    if (!user) {
        if (failure)
            failure(QStringLiteral("用户不存在"));
        return;
    }
    // A copy, because the reply arrives after this method has returned and the caller's `user` may
    // be gone or changed by then.
    const MUserInfo ending = *user;
    // Announced before the request goes out, while the user is still stored; the stored user goes
    // only when the reply comes.
    RKSHttpRequestClient::sessionSigningOut(ending.userToken);
    // Shared by both callbacks, so a failed sign-out request ends the session on the device too.
    // The comparison is made when the reply arrives: if user 5 signed out with token A and has
    // since signed in with token B, the stored user no longer matches and stays.
    auto endSession = [ending] {
        if (isSameSession(UserInfo::User(), ending)) {
            UserInfo::setUser(std::nullopt);
        }
    };
    app()->getPath(
        "Logout", {{"sid", ending.userId ? QVariant(*ending.userId) : QVariant()}, {"source", "ios"}},
        [endSession, success](const MResponseObj& response) {
            // Cleared before the caller is told, so `success` already sees the signed-out state.
            // The failure path keeps the same order.
            endSession();
            if (success)
                success(response);
        },
        [endSession, failure](RKSHttpRequestErrorType, qint64, const QString& message) {
            endSession();
            if (failure)
                failure(message);
        });
}

// Only the name is taken from `edited`; the id comes from `user` and the sex from its own
// argument. Nothing here updates the stored user, so the caller has to apply the new name and
// photo address.
void RKSHttpRequestLogin::editUserInfo(const MUserInfo& edited, const MUserInfo& user, const QString& sex,
                                       const std::optional<QImage>& image,
                                       std::function<void(qint64, const QString&, const QString&)> success,
                                       MessageFailure failure) {
    const QVariantMap parameters{
        {"sid", user.userId ? QVariant(*user.userId) : QVariant()},
        {"name", edited.userName},
        {"sex", sex == QStringLiteral("男") ? 1 : 2},
        {"filestream", image ? jpegBase64(*image) : QString("")},
    };
    app()->postPath(
        "editdealersalesinfo?", parameters,
        [success](const MResponseObj& response) {
            // A reply without a return code is passed on as 0.
            if (success)
                success(response.returnCode.value_or(0), response.message, photoAddressOf(response));
        },
        messageOnly(failure));
}

void RKSHttpRequestLogin::searchKeywords(const std::optional<QString>& keywords,
                                         std::function<void(const QList<MSearchDealerInfo>&)> success,
                                         MessageFailure failure) {
    if (!keywords) {
        return;
    }
    app()->getPath(
        "SearchDealers", {{"keywords", *keywords}},
        [success, failure](const MResponseObj& response) {
            const auto entry = response.firstListEntry();
            // A missing entry or a missing "dealerinfos" becomes an empty array, and fromJsonArray
            // decides whether that is a result. Only its refusal to give a list leads to the
            // failure below.
            const QJsonArray list = entry ? entry->value("dealerinfos").toArray() : QJsonArray();
            const auto dealers = MSearchDealerInfo::fromJsonArray(list);
            if (!dealers) {
                if (failure)
                    failure(RKSHttpRequestClient::kSystemMessage);
                return;
            }
            if (success)
                success(*dealers);
        },
        messageOnly(failure));
}

void RKSHttpRequestLogin::getSetupInfoUserId(const QString& sid, const QString& os, const QString& osVersion,
                                             const QString& appVersion, const QString& mobilebrand,
                                             std::function<void(const std::optional<QJsonObject>&)> success,
                                             MessageFailure failure) {
    const QVariantMap parameters{
        {"sid", sid},
        {"os", os},
        {"osversion", osVersion},
        {"appversion", appVersion},
        {"mobilebrand", mobilebrand},
    };
    app()->getPath(
        "start", parameters,
        [success](const MResponseObj& response) {
            // An empty list is still a success here, unlike in loginWithPhone, so the caller has
            // to check the optional.
            if (success)
                success(response.firstListEntry());
        },
        messageOnly(failure));
}

// Without a phone neither callback runs, so a caller that waits for an answer has to check the
// number first. The other calls that take an optional phone, code or password behave the same way.
void RKSHttpRequestLogin::VerifyRegisterStatusWithPhoneNum(const std::optional<QString>& phone,
                                                           MessageSuccess success, MessageFailure failure) {
    if (phone) {
        app()->getPath("VerifyRegisterStatus", {{"phone", *phone}}, serverMessage(success),
                       messageOnly(failure));
    }
}

void RKSHttpRequestLogin::getConfirmCodeForPhone(const std::optional<QString>& phone, MessageSuccess success,
                                                 MessageFailure failure) {
    if (phone) {
        app()->getPath("GetVerificationCode", {{"phone", *phone}}, serverMessage(success),
                       messageOnly(failure));
    }
}

void RKSHttpRequestLogin::postRegistWithInfo(const RegisteInfo& info, EnvelopeSuccess success,
                                             MessageFailure failure) {
    const QVariantMap parameters{
        {"phone", info.salerPhone},
        {"companyid", info.dealerId},
        {"name", info.salerName},
        {"code", info.confirmCode},
        {"password", passwordDigest(info.salerPwd)},
    };
    // The failure is handled here instead of through messageOnly because the text depends on the
    // code, which messageOnly would drop before the caller's callback.
    push()->postPath("Register?debug=1", parameters, envelope(success),
                     [failure](RKSHttpRequestErrorType, qint64 code, const QString& message) {
                         if (failure)
                             failure(code == 1 ? QStringLiteral("验证码错误") : message);
                     });
}

// The map is sent as given, so its keys are the caller's responsibility.
void RKSHttpRequestLogin::postUpLoadWithInfo(const QVariantMap& info, EnvelopeSuccess success,
                                             MessageFailure failure) {
    push()->postPath("uploadlog?", info, envelope(success), messageOnly(failure));
}

void RKSHttpRequestLogin::getVerificationCodeWithPhoneNumber(const std::optional<QString>& phone,
                                                             MessageSuccess success, MessageFailure failure) {
    if (phone) {
        app()->getPath("getforgetpwdseccode", {{"phone", *phone}}, serverMessage(success),
                       messageOnly(failure));
    }
}

void RKSHttpRequestLogin::verifyForgetPasswordCodeWithPhoneNumber(const std::optional<QString>& phone,
                                                                  const std::optional<QString>& code,
                                                                  MessageSuccess success,
                                                                  MessageFailure failure) {
    // Both values are needed; with just one of them the call ends silently.
    if (phone && code) {
        app()->getPath("VerifyForgetPasswordCode", {{"phone", *phone}, {"code", *code}},
                       serverMessage(success), messageOnly(failure));
    }
}

void RKSHttpRequestLogin::forgetPasswordWithPhoneNumber(const std::optional<QString>& phone,
                                                        const std::optional<QString>& password,
                                                        MessageSuccess success, MessageFailure failure) {
    if (phone && password) {
        app()->getPath("ForgetPassword", {{"phone", *phone}, {"password", passwordDigest(*password)}},
                       serverMessage(success), messageOnly(failure));
    }
}

void RKSHttpRequestLogin::registPushForUser(const std::optional<MUserInfo>& user, MessageFailure failure) {
    sendPushRegistration("user/reg", true, user, std::move(failure));
}

void RKSHttpRequestLogin::unRegistPushForUser(const std::optional<MUserInfo>& user, MessageFailure failure) {
    sendPushRegistration("user/unreg", false, user, std::move(failure));
}

// Serves both directions, which differ only in the path and the unique-device part. `user` merely
// has to be present: the id sent is that of the stored user.
void RKSHttpRequestLogin::sendPushRegistration(const QString& path, bool withUniqueDevice,
                                               const std::optional<MUserInfo>& user, MessageFailure failure) {
    const QString deviceToken = AppInfo::DeviceToken();
    const auto signedIn = UserInfo::User();
    // Comes before the check of `user`, so without a token or a sign-in the call ends silently
    // even when no user was given. A missing id and an id of 0 are treated alike, which also
    // guarantees a value for the dereference below.
    if (deviceToken.isEmpty() || !signedIn || signedIn->userId.value_or(0) == 0) {
        return;
    }
    if (!user) {
        if (failure)
            failure(QStringLiteral("L：参数错误"));
        return;
    }
    // The query is already part of the path, hence the empty parameter map. With null callbacks
    // `failure` can only report the missing user above.
    RKSHttpRequestClient::PushOldClient()->getPath(
        PushRegistrationQuery::path(path, withUniqueDevice, deviceToken, *signedIn->userId), {}, nullptr,
        nullptr);
}

void RKSHttpRequestLogin::updateDeviceTokenForUser(const std::optional<MUserInfo>& user) {
    const QString deviceToken = AppInfo::DeviceToken();
    const auto signedIn = UserInfo::User();
    // The conditions match sendPushRegistration, except that a missing `user` is silent here,
    // there being no callback to tell.
    if (!user || deviceToken.isEmpty() || !signedIn || signedIn->userId.value_or(0) == 0) {
        return;
    }
    const QVariantMap parameters{
        {"_appid", "app.iphone"},
        {"sid", *signedIn->userId},
        {"os", "1"},
        {"devicetoken", deviceToken},
    };
    app()->getPath("UpdateDeviceToken", parameters, nullptr, nullptr);
}

QString RKSHttpRequestLogin::p_createDeviceName() {
    return PushRegistrationQuery::deviceName();
}
