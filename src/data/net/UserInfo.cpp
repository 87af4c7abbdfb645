/*
 * Answers who is signed in by reading the stored record at each call, and derives from that
 * record's phone both the key of the customer book's update time and the name of the user's
 * directory. A change of user thus switches both at once.
 */
#include "data/net/UserInfo.h"

#include "data/net/UserDefaultOperation.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {
QString updateTimeKey() {
    const auto user = UserInfo::User();
    return "Customer_UpdateTime" + (user ? user->userPhone : QString());
}
} // namespace

UserInfo& UserInfo::shareInstance() {
    static UserInfo instance;
    return instance;
}

std::optional<MUserInfo> UserInfo::User() { return UserDefaultOperation::userInfo(); }
void UserInfo::setUser(const std::optional<MUserInfo>& user) { UserDefaultOperation::saveUserInfo(user); }
bool UserInfo::isLogin() { return User().has_value(); }

qint64 UserInfo::signedInUserId() {
    const std::optional<MUserInfo> user = User();
    return user ? user->userId.value_or(0) : 0;
}

bool UserInfo::isCustomerBookHadDownload() { return !UserDefaults::standard().string(updateTimeKey()).isEmpty(); }

QString UserInfo::getLastUpdateTime() {
    // A missing or empty text reads as 0. The division drops the part below a second.
    const qint64 milliseconds = UserDefaults::standard().string(updateTimeKey()).toLongLong();
    return QDateTime::fromSecsSinceEpoch(milliseconds / 1000, Clock::timeZone()).toString("yyyy-MM-dd HH:mm:ss");
}

std::optional<qint64> UserInfo::lastUpdateTimeMilliseconds() {
    bool ok = false;
    const qint64 milliseconds = UserDefaults::standard().string(updateTimeKey()).toLongLong(&ok);
    return ok ? std::optional<qint64>(milliseconds) : std::nullopt;
}

void UserInfo::setLastUpdateTime(qint64 milliseconds) {
    UserDefaults::standard().set(updateTimeKey(), QString::number(milliseconds));
}

// An empty text counts as no download, and as it does not parse as a number,
// lastUpdateTimeMilliseconds() gives nothing.
void UserInfo::resetLastUpdateTime() { UserDefaults::standard().set(updateTimeKey(), QString("")); }

QString UserInfo::UserDirectory() {
    // The whole text, not a line of it: "$" alone would also match before a final line feed.
    static const QRegularExpression digitsOnly(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,%1}").arg(kMaxPhoneDigits)));
    const auto user = User();
    // A null phone fails the match as well, so a record without one names no directory.
    if (!user || !digitsOnly.match(user->userPhone).hasMatch()) {
        return QString();
    }
    return Paths::documentsDirectory() + "/" + user->userPhone;
}

bool UserInfo::createUserDirectory() {
    // mkpath() also succeeds when the directory exists, so a repeated call just sets the
    // permissions again. They are set afterwards because mkpath() itself takes none here.
    const QString directory = UserDirectory();
    return !directory.isEmpty() && QDir().mkpath(directory) &&
           QFile::setPermissions(directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
