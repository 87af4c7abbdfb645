#include "data/RKSHttpRequestSetup.h"

#include "data/UserInfo.h"
#include "shell/AppInfo.h"
#include "shell/DeviceInfo.h"

void RKSHttpRequestSetup::getSetupInfoWithOS(qint64 os, SetupSuccess success, MessageFailure failure) {
    const auto user = UserInfo::User();
    const QVariantMap parameters{
        {"os", os},
        {"sid", user && user->userId ? *user->userId : qint64(0)},
        {"appversion", AppInfo::AppVersion()},
        {"osversion", DeviceInfo::systemVersion()},
    };
    RKSHttpRequestClient::APPClient()->getPath(
        "getappparam", parameters,
        [success](const MResponseObj& response) {
            if (success) success(response.returnCode.value_or(0), response.message, response.firstListEntry());
        },
        messageOnly(failure));
}

void RKSHttpRequestSetup::getSystemNoticeIsUpdatWithLastID(qint64 lastId, qint64 sId, ReturnCodeSuccess success,
                                                           MessageFailure failure) {
    RKSHttpRequestClient::APPClient()->getPath(
        "getnoticelastidisnew", {{"lastid", lastId}, {"sid", sId}},
        [success](const MResponseObj& response) {
            if (success) success(response.returnCode.value_or(0), response.message);
        },
        messageOnly(failure));
}
