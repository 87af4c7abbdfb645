#pragma once

#include "account/SystemNoticeDataEntity.h"
#include "data/net/RKSHttpRequestSupport.h"
#include "data/net/SetupObj.h"

// API calls of the salesperson's SMS templates, the password change, the system notices and
// the set-up information. Reach them as RKSHttpRequest::...
class RKSHttpRequestSettings : public RKSHttpRequestSupport {
public:
    using TemplateIdSuccess = std::function<void(qint64 templateId)>;
    using NoticeSuccess = std::function<void(const std::optional<SystemNoticeDataEntity>& notice)>;
    using NoticesSuccess = std::function<void(const QList<SystemNoticeDataEntity>& notices)>;
    using SetupSuccess =
        std::function<void(qint64 returnCode, const QString& message, const std::optional<SetupObj>& setup)>;

    // Saves a new template (`templateId` 0) or changes one; a null `content` goes as "".
    // `success` gets the id the server gave the template, 0 when it names none.
    static void editTempleWithContent(const QString& content, qint64 templateId, unsigned type, qint64 userID,
                                      TemplateIdSuccess success, MessageFailure failure);
    static void deleteTempleWithId(qint64 templateId, unsigned type, qint64 userID, EnvelopeSuccess success,
                                   MessageFailure failure);
    // Both passwords travel only as their double digests.
    static void changePasswordeWithSid(qint64 sid, const QString& password, const QString& newpassword,
                                       MessageSuccess success, MessageFailure failure);
    // An empty result list gives nothing; an entry that is no notice fails with the
    // system-error text.
    static void getSystemNoticeDetailWithSid(qint64 sid, qint64 aid, NoticeSuccess success,
                                             MessageFailure failure);
    // The notices the server has for `lastnoticeid` (-1 when the list shows none yet).
    static void getSystemNoticeWithSid(qint64 sid, qint64 lastnoticeid, NoticesSuccess success,
                                       MessageFailure failure);
    // The message "系统公告有更新" means a newer notice than `lastID` exists.
    static void getSystemNoticeIsUpdatWithLastID(qint64 lastID, qint64 sId, CodeSuccess success,
                                                 MessageFailure failure);
    // "sid" is the signed-in user's id, 0 when nobody is signed in; the set-up information is
    // nothing when the reply holds none.
    static void getSetupInfoWithOS(qint64 os, SetupSuccess success, MessageFailure failure);
};
