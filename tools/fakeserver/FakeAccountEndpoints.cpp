#include "fakeserver/FakeAccountEndpoints.h"

#include "fakeserver/FakeServer.h"
#include "platform/foundation/Settings.h"

#include <QJsonArray>
#include <QRandomGenerator>

namespace {

using Access = FakeServer::Access;

QJsonObject userInfoJson(const FakeUser& user, const FakeData& data) {
    const FakeDealer* dealer = data.dealerById(user.dealerId);
    // The templates as the salesperson left them, those saved through "AddTemplate" included.
    QJsonArray templates;
    for (const FakeTemplate& saved : data.templatesOf(user.id)) {
        templates.append(QJsonObject{
            {"TemplateId", saved.id}, {"TemplateType", saved.type}, {"TemplateContent", saved.content}});
    }
    return {
        {"Id", user.id},
        {"Name", user.name},
        {"Sex", user.sex},
        {"Phone", user.phone},
        {"PhotoUrl", user.photoUrl},
        {"Position", user.position},
        {"Company", dealer ? dealer->name : QString()},
        {"CompanySimple", dealer ? dealer->shortName : QString()},
        {"AppSettings", ""},
        {"UserToken", user.token},
        {"Address", dealer ? dealer->address : QString()},
        {"CompanyID", user.dealerId},
        {"SalesTemplateList", templates},
    };
}

QString newToken() {
    return QStringLiteral("tok-%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QChar('0'));
}

FakeReply login(const FakeRequest& request, FakeData& data) {
    FakeUser* user = data.userByPhone(request.param("mobile"));
    if (!user || user->passwordDigest != request.param("password")) {
        return FakeReply::refuse(1, "手机号或密码错误");
    }
    if (!data.signInGivesBackOpenSession || user->token.isEmpty()) {
        user->token = newToken();
    }
    data.sessionOwners.insert(user->token, user->id);
    return FakeReply::list({QJsonObject{{"UserInfo", userInfoJson(*user, data)}}}, "登录成功");
}

FakeReply logout(const FakeRequest& request, FakeData& data) {
    data.userByToken(request.param("userToken"))->token.clear();
    return FakeReply::ok();
}

FakeReply editProfile(const FakeRequest& request, FakeData& data) {
    FakeUser* user = data.userByToken(request.param("userToken"));
    if (request.param("sid") != QString::number(user->id)) {
        return FakeReply::refuse(3, "用户不匹配");
    }
    user->name = request.param("name");
    user->sex = request.param("sex").toInt();
    if (!request.param("filestream").isEmpty()) {
        user->photoUrl =
            data.keepPicture(request, QStringLiteral("/photos/%1-%2.jpg").arg(user->id).arg(data.nextId()));
    }
    return FakeReply::list({user->photoUrl}, "修改成功");
}

FakeReply searchDealers(const FakeRequest& request, FakeData& data) {
    const QString keywords = request.param("keywords");
    QJsonArray found;
    for (const FakeDealer& dealer : data.dealers) {
        if (dealer.name.contains(keywords)) {
            found.append(QJsonObject{{"did", dealer.id}, {"dname", dealer.name}});
        }
    }
    return FakeReply::list({QJsonObject{{"dealerinfos", found}}});
}

FakeReply sendCode(FakeData& data, const QString& phone) {
    data.sentCodes.insert(phone, FakeData::kVerificationCode);
    return FakeReply::ok(QJsonValue::Null, "验证码已发送");
}

FakeReply registerUser(const FakeRequest& request, FakeData& data) {
    const QString phone = request.param("phone");
    if (data.sentCodes.value(phone) != request.param("code") || request.param("code").isEmpty()) {
        return FakeReply::refuse(1, "验证码错误");
    }
    if (data.userByPhone(phone)) {
        return FakeReply::refuse(2, "该手机号已注册");
    }
    FakeUser user;
    user.id = data.nextId();
    user.name = request.param("name");
    user.phone = phone;
    user.passwordDigest = request.param("password");
    user.dealerId = request.param("companyid").toLongLong();
    user.position = QStringLiteral("销售顾问");
    data.addUser(user);
    return FakeReply::ok(QJsonValue::Null, "注册成功");
}

FakeReply checkForgottenCode(const FakeRequest& request, FakeData& data) {
    const QString code = request.param("code");
    if (code.isEmpty() || data.sentCodes.value(request.param("phone")) != code) {
        return FakeReply::refuse(1, "验证码错误");
    }
    return FakeReply::ok(QJsonValue::Null, "验证成功");
}

FakeReply resetPassword(const FakeRequest& request, FakeData& data) {
    FakeUser* user = data.userByPhone(request.param("phone"));
    if (!user) {
        return FakeReply::refuse(1, "该手机号未注册");
    }
    user->passwordDigest = request.param("password");
    return FakeReply::ok(QJsonValue::Null, "密码已重置");
}

} // namespace

void FakeAccountEndpoints::install(FakeServer& server) {
    server.addEndpoint("login", login);
    server.addEndpoint("Logout", logout, Access::Session);
    server.addEndpoint("editdealersalesinfo", editProfile, Access::Session);
    server.addEndpoint("SearchDealers", searchDealers);
    server.addEndpoint("start",
                       [](const FakeRequest&, FakeData& data) { return FakeReply::list({data.setupInfo}); });
    server.addEndpoint("VerifyRegisterStatus", [](const FakeRequest& request, FakeData& data) {
        return data.userByPhone(request.param("phone")) ? FakeReply::refuse(1, "该手机号已注册")
                                                        : FakeReply::ok(QJsonValue::Null, "该手机号可以注册");
    });
    server.addEndpoint("GetVerificationCode", [](const FakeRequest& request, FakeData& data) {
        return sendCode(data, request.param("phone"));
    });
    server.addEndpoint("Register", registerUser);
    server.addEndpoint("uploadlog", [](const FakeRequest& request, FakeData& data) {
        data.logUploads.append({request.integerParam("sid"), request.integerParam("did"),
                                request.param("_appId"), request.json.value("data").toArray()});
        return FakeReply::ok(QJsonValue::Null, "日志上传成功");
    });
    server.addEndpoint("getforgetpwdseccode", [](const FakeRequest& request, FakeData& data) {
        return data.userByPhone(request.param("phone")) ? sendCode(data, request.param("phone"))
                                                        : FakeReply::refuse(1, "该手机号未注册");
    });
    server.addEndpoint("VerifyForgetPasswordCode", checkForgottenCode);
    server.addEndpoint("ForgetPassword", resetPassword);
    server.addEndpoint(
        "UpdateDeviceToken",
        [](const FakeRequest& request, FakeData& data) {
            data.userByToken(request.param("userToken"))->deviceToken = request.param("devicetoken");
            return FakeReply::ok();
        },
        Access::Session);
    for (const char* path : {"user/reg", "user/unreg"}) {
        // The push-registration service knows the app by the id of the same setting the app sends.
        server.addEndpoint(FakeServer::pushPath(path), [](const FakeRequest& request, FakeData&) {
            return request.param("appId") == Settings::instance().value("push/appId")
                       ? FakeReply::ok()
                       : FakeReply::refuse(1, "appId错误");
        });
    }
    for (const char* path : {"reg", "unreg"}) {
        server.addEndpoint(
            path, [](const FakeRequest&, FakeData&) { return FakeReply::ok(); }, Access::Session);
    }
}
