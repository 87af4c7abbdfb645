/*
 * Builds the parameter map for each template, password, notice and set-up call and hands it to one
 * of two shared request clients: the template changes are POSTed through push(), the other calls
 * are GETs through app(). No method returns a value, so results reach the caller only through the
 * callbacks. Each request gets a success adapter that turns the reply into what the caller's
 * callback expects, and messageOnly for failures of the request itself. Nothing is kept here
 * between calls.
 */
#include "data/net/RKSHttpRequestSettings.h"

#include "data/net/UserInfo.h"
#include "data/net/AppInfo.h"
#include "util/DeviceInfo.h"

void RKSHttpRequestSettings::editTempleWithContent(const QString& content, qint64 templateId, unsigned type,
                                                   qint64 userID, TemplateIdSuccess success,
                                                   MessageFailure failure) {
    const QVariantMap parameters{
        {"userid", userID},         {"type", type},
        {"templateid", templateId}, {"content", content.isNull() ? QStringLiteral("") : content},
        {"source", "ios"},
    };
    push()->postPath(
        "AddTemplate?", parameters,
        [success = std::move(success)](const MResponseObj& response) {
            // A reply without a result is read as an empty list, so it still ends in `success`
            // with id 0, not in `failure`.
            const QJsonArray list = response.result ? response.result->list : QJsonArray();
            // The id comes from the last entry: with entries of ids 7 and 9, `success` gets 9. An
            // entry without a readable integer id gives 0 as well.
            const qint64 id = list.isEmpty() ? 0 : JsonCodecText::integer(list.last()["id"]).value_or(0);
            if (success)
                success(id);
        },
        messageOnly(failure));
}

void RKSHttpRequestSettings::deleteTempleWithId(qint64 templateId, unsigned type, qint64 userID,
                                                EnvelopeSuccess success, MessageFailure failure) {
    const QVariantMap parameters{
        {"userid", userID}, {"type", type}, {"templateid", templateId}, {"source", "ios"}};
    push()->postPath("DeleteTemplate?", parameters, envelope(std::move(success)), messageOnly(failure));
}

void RKSHttpRequestSettings::changePasswordeWithSid(qint64 sid, const QString& password,
                                                    const QString& newpassword, MessageSuccess success,
                                                    MessageFailure failure) {
    const QVariantMap parameters{
        {"sid", sid}, {"password", passwordDigest(password)}, {"newpassword", passwordDigest(newpassword)}};
    app()->getPath("changepasswordext", parameters, serverMessage(std::move(success)), messageOnly(failure));
}

void RKSHttpRequestSettings::getSystemNoticeDetailWithSid(qint64 sid, qint64 aid, NoticeSuccess success,
                                                          MessageFailure failure) {
    // `failure` is copied, not moved, because both adapters need it: one for an entry that does
    // not map, the other for a failed request. The order in which arguments are evaluated is not
    // fixed, so a move could leave messageOnly with an empty callback.
    app()->getPath("getnoticebyid", {{"sid", sid}, {"aid", aid}},
                   firstRecordOrNone<SystemNoticeDataEntity>(std::move(success), failure), messageOnly(failure));
}

void RKSHttpRequestSettings::getSystemNoticeWithSid(qint64 sid, qint64 lastnoticeid, NoticesSuccess success,
                                                    MessageFailure failure) {
    // The list is handed over whole or not at all: when the mapping gives nothing, `success` is
    // not called.
    app()->getPath("getnoticelistforpage", {{"lastnoticeid", lastnoticeid}, {"sid", sid}},
                   recordList<SystemNoticeDataEntity>(std::move(success), failure), messageOnly(failure));
}

void RKSHttpRequestSettings::getSystemNoticeIsUpdatWithLastID(qint64 lastID, qint64 sId, CodeSuccess success,
                                                              MessageFailure failure) {
    // No list is read here; the caller judges by code and message. A reply without a return code
    // shows up as 0, the same as a code of 0.
    app()->getPath("getnoticelastidisnew", {{"lastid", lastID}, {"sid", sId}},
                   codeAndMessage(std::move(success)), messageOnly(failure));
}

void RKSHttpRequestSettings::getSetupInfoWithOS(qint64 os, SetupSuccess success, MessageFailure failure) {
    // The id comes from UserInfo, not from the inherited signedInUserId(failure), which would stop
    // with "Not Login.": this request also goes out with nobody signed in.
    const QVariantMap parameters{
        {"os", os},
        {"sid", UserInfo::signedInUserId()},
        {"appversion", AppInfo::AppVersion()},
        {"osversion", DeviceInfo::systemVersion()},
    };
    app()->getPath(
        "getappparam", parameters,
        [success = std::move(success), failure](const MResponseObj& response) {
            const std::optional<QJsonObject> entry = response.firstListEntry();
            std::optional<SetupObj> setup;
            // Three outcomes: no first entry gives `success` with an empty `setup`, an entry that
            // maps gives `success` with it, and an entry that does not map gives `failure`.
            if (entry) {
                setup = SetupObj::fromJson(*entry);
                if (!setup) {
                    if (failure)
                        failure(RKSHttpRequestClient::kSystemMessage);
                    // Without this return, `success` would run after `failure` for the same reply.
                    return;
                }
            }
            if (success)
                success(response.returnCode.value_or(0), response.message, setup);
        },
        messageOnly(failure));
}
