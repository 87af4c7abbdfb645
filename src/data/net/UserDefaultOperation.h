#pragma once

#include "data/net/MUserInfo.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class KeyValueFile;

// The session record and the small settings kept in the user defaults. The session token lives
// in the secure store; a token an older build left in the user defaults is moved there the first
// time the session is read. Per-user keys carry the signed-in user's id.
class UserDefaultOperation {
public:
    // Session record.
    static std::optional<MUserInfo> userInfo();
    // Stores the user, or with nothing removes the whole record except the remembered phone.
    static void saveUserInfo(const std::optional<MUserInfo>& user);
    static QString userToken();
    // The token of the signed-in user (a token and a user id stored), else empty: what every
    // request carries, read without building the whole record.
    // Kept in memory until the stores change, as every request asks for it.
    static QString sessionToken();
    // The "USER-AGENT" every request carries when stored; empty when not. Kept as the token is.
    static QString userAgent();
    static void saveUserToken(const QString& token); // empty: removed
    static bool isLogin();
    static QString userPhone(); // the last signed-in phone, kept after sign-out
    static std::optional<qint64> userId();
    static KeyValueFile& userDefaults();

    // Flags and values.
    static qint64 lastLoginTime();
    static void updateLastLoginTime();
    static void saveIsRegistedPush(bool registered);
    static bool isRegistedPush();
    static void setIsFirstLoad(bool firstLoad);
    static bool isFirstLoad();
    static void savePushAlertConfirm(bool confirmed);
    static bool isPushAlertConfirm();
    static void saveDeviceToken(const std::optional<QString>& token); // nothing is ignored
    static std::optional<QString> deviceToken();
    static void saveTemplateArray(const QVariant& templates);
    static QVariant getTemplateArray();

    // Per-user lists of entries {"id", "content"}.
    static void saveWelMessage(const std::optional<QVariantMap>& message); // nothing removes it
    static std::optional<QVariantMap> welMessageDic();
    static void saveLocalSMSMsgs(const QVariantList& messages);
    static QVariantList localSMSMsgs(); // the default entry is stored on first read
    static void editedLocalSMSMsg(const QVariantMap& message);
    static void deleteLocalSMSMsg(const QVariantMap& message);
    static void saveLocalImMsgs(const QVariantList& messages);
    static QVariantList localImMsgs(); // the five default replies are stored on first read
    static void editedLocalImMsg(const QVariantMap& message);
    static void deleteLocalImMsg(const QVariantMap& message);
    static QStringList aspListForUser(const std::optional<MUserInfo>& user);
    static void saveAspList(const QStringList& list, const std::optional<MUserInfo>& user);

    // Update-notice marks.
    static void markNoticeCurUser(qint64 userId, const QString& version);
    static QString noticeUpdatedVersionCurUser(qint64 userId);
    static void markUpdateVersionDateCurUser(qint64 userId, const QDateTime& date);
    static std::optional<QDateTime> getUpdatedVersionDateCurUser(qint64 userId);
    static void resetHadNoticeUpdatedCurUser(qint64 userId);
    // Yes when a version and a date are marked and either `version` is empty or it equals the
    // marked one (numbers compared as numbers) with the date at most a day old.
    static bool hadNoticeUpdatedCurUser(qint64 userId, const QString& version);
};
