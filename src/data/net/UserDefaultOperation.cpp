/*
 * Keeps the session and the settings in two key-value stores: the token in the secure store, the
 * rest in the user defaults. Setters write straight through, lists and dictionaries as JSON text,
 * while the token and User-Agent that requests ask for are served from a copy checked against the
 * stores' revisions. Being signed in takes both a token and a user id, and userInfo() builds on
 * that same check. Keys of per-user messages are worked out at each call from the stored id, so a
 * change of user switches them without further steps.
 */
#include "data/net/UserDefaultOperation.h"

#include "detail/FileOperation.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SecureStore.h"
#include "platform/foundation/UserDefaults.h"

#include <QJsonDocument>
#include <QMutex>

#include <utility>

namespace {

const QString kTokenKey = QStringLiteral("session/userToken");
const QString kOldTokenKey = QStringLiteral("UserToken");

KeyValueFile& defaults() {
    return UserDefaults::standard();
}

// A null text removes the key while an empty one is stored, so that contains() can tell the two
// apart afterwards.
void setOrRemove(const QString& key, const QString& value) {
    if (value.isNull()) {
        defaults().remove(key);
    } else {
        defaults().set(key, value);
    }
}

void setOrRemove(const QString& key, const std::optional<qint64>& value) {
    if (value) {
        defaults().set(key, *value);
    } else {
        defaults().remove(key);
    }
}

QString stringOrNull(const QString& key) {
    return defaults().contains(key) ? defaults().string(key) : QString();
}

// A missing key and a value that is no whole number both give nothing rather than 0, which leaves
// 0 usable as a stored value.
std::optional<qint64> numberOrNothing(const QString& key) {
    if (!defaults().contains(key)) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 number = defaults().object(key).toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// Lists and dictionaries are kept as JSON text: the INI form would read a one-entry list back
// as its entry alone.
void setStructured(const QString& key, const QVariant& value) {
    defaults().set(key, QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact)));
}

// Text that is not valid JSON gives an invalid QVariant, which the callers' toList() and toMap()
// turn into an empty list or map.
QVariant structured(const QString& key) {
    return QJsonDocument::fromJson(defaults().string(key).toUtf8()).toVariant();
}

// With user id 42 the keys below end in "42". With no id stored the suffix is empty, so everything
// saved while signed out shares the bare key.
QString currentUserSuffix() {
    const auto id = UserDefaultOperation::userId();
    return id ? QString::number(*id) : QString();
}

QString welMessageKey() {
    return "UserDefaults_WELMESSAGE" + currentUserSuffix();
}
QString localSMSKey() {
    return "UserDefaults_LOCALSMSMESSAGE" + currentUserSuffix();
}
QString localImKey() {
    return "UserDefaults_LOCALIMMESSAGE" + currentUserSuffix();
}
QString noticeVersionKey(qint64 userId) {
    return "XiTongGengXinTiShiBanBen_" + QString::number(userId);
}
QString noticeDateKey(qint64 userId) {
    return "XiTongGengXinTiShiShiJian_" + QString::number(userId);
}

QVariantMap entry(const QString& id, const QString& content) {
    return {{"id", id}, {"content", content}};
}

// The presence of the key decides, not the length of the list: once a user has deleted the last
// entry, "[]" stays stored and the defaults do not come back.
QVariantList listOrDefault(const QString& key, const std::function<QVariantList()>& makeDefault) {
    if (defaults().contains(key)) {
        return structured(key).toList();
    }
    const QVariantList made = makeDefault();
    setStructured(key, made);
    return made;
}

// Replaces (or with `replace` false removes) the first entry with the same "id"; stores the
// list only when such an entry exists.
void editEntry(const QString& key, QVariantList list, const QVariantMap& message, bool replace) {
    if (message.isEmpty() || list.isEmpty()) {
        return;
    }
    // Ids are compared as text, so a number 5 matches "5". A message without an id has an empty
    // one and matches the first entry that lacks it too.
    const QString id = message.value("id").toString();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].toMap().value("id").toString() == id) {
            if (replace) {
                // The whole entry is replaced, not merged: a field that `message` leaves out is
                // lost.
                list[i] = message;
            } else {
                list.removeAt(i);
            }
            setStructured(key, list);
            // Stopping here leaves later entries with the same id alone, and keeps the loop from
            // going on with an index that removeAt() has shifted.
            return;
        }
    }
}

// Compares texts with runs of digits read as numbers, so "1.10" follows "1.9" and "1.010"
// equals "1.10".
bool sameVersion(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    auto digitRun = [](const QString& text, qsizetype& at) {
        const qsizetype start = at;
        while (at < text.size() && text[at].isDigit())
            ++at;
        QString run = text.mid(start, at - start);
        // One digit is always left, so "000" becomes "0" and equals "0". The runs stay text, so a
        // very long one cannot overflow.
        while (run.size() > 1 && run.startsWith('0'))
            run.remove(0, 1);
        return run;
    };
    // For "1.010" and "1.10" the steps are "1" with "1", "." with ".", then "10" with "10", and
    // both texts end together. For "1.1" and "1.1.0" the first ends early, so the check after the
    // loop says they differ.
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            if (digitRun(a, i) != digitRun(b, j))
                return false;
        } else if (a[i++] != b[j++]) {
            return false;
        }
    }
    return i == a.size() && j == b.size();
}

// What every request reads of the stores: the session token and the stored User-Agent. Kept in
// memory and read again only when the user defaults or the secure store change or the home
// moves, so that a sign-in, a sign-out or a new token reaches the very next request while a
// request by itself reads no file.
class RequestValues {
public:
    struct Values {
        QString sessionToken;
        QString userAgent;
    };

    static Values current() {
        static RequestValues shared;
        return shared.read();
    }

private:
    Values read() {
        // Held across the reads as well, so that threads asking at the same moment wait for one
        // reading of the stores instead of each making its own.
        QMutexLocker lock(&mutex_);
        const quint64 home = Paths::homeRevision();
        if (!defaults_ || home != home_) {
            home_ = home;
            defaults_ = &UserDefaults::standard();
            secure_ = &SecureStore::shared();
            // The revisions of the newly fetched stores may happen to equal the remembered ones;
            // without this the values of the former home would then be kept.
            fresh_ = false;
        }
        // Taken before the reads: a change made while they run shows at the next call.
        const std::pair revisions(defaults_->revision(), secure_->revision());
        if (!fresh_ || revisions != revisions_) {
            revisions_ = revisions;
            values_ = {storedSessionToken(), defaults_->string(QStringLiteral("USER-AGENT"))};
            fresh_ = true;
        }
        return values_;
    }

    static QString storedSessionToken() {
        // This has to be userToken(), which goes to the stores: sessionToken() would come back to
        // read() and wait for the mutex this thread already holds.
        const QString token = UserDefaultOperation::userToken();
        // A token without a readable user id counts as no session, so requests then go out
        // unsigned-in.
        return token.isEmpty() || !numberOrNothing("UserID") ? QString() : token;
    }

    QMutex mutex_;
    quint64 home_ = 0;
    KeyValueFile* defaults_ = nullptr;
    KeyValueFile* secure_ = nullptr;
    std::pair<quint64, quint64> revisions_;
    bool fresh_ = false;
    Values values_;
};

} // namespace

QString UserDefaultOperation::sessionToken() {
    return RequestValues::current().sessionToken;
}

QString UserDefaultOperation::userAgent() {
    return RequestValues::current().userAgent;
}

// The token is fetched once and used both for the check and in the record, so the two cannot
// disagree. The other fields are read straight from the user defaults, and one that is not stored
// stays null or without a value.
std::optional<MUserInfo> UserDefaultOperation::userInfo() {
    const QString token = sessionToken();
    if (token.isEmpty()) {
        return std::nullopt;
    }
    MUserInfo user;
    user.userId = numberOrNothing("UserID");
    user.companyID = numberOrNothing("CompanyID");
    user.userName = stringOrNull("Name");
    user.companySimple = stringOrNull("CompanySimple");
    user.company = stringOrNull("Company");
    user.userToken = token;
    user.userPhone = stringOrNull("UserPhone");
    user.userPhoto = stringOrNull("PhotoUrl");
    user.sex = numberOrNothing("UserSex");
    user.position = stringOrNull("UserPosition");
    user.address = stringOrNull("UserAddress");
    return user;
}

void UserDefaultOperation::saveUserInfo(const std::optional<MUserInfo>& user) {
    if (user && !user->userPhone.isNull()) {
        // This key differs from "UserPhone" below only in the case of its first letter. It is not
        // among those removed at sign-out, which is how userPhone() can still answer then.
        defaults().set("userPhone", user->userPhone);
    }
    // An empty record stands for sign-out: its null fields make the same calls that would store a
    // user remove each key instead, so a field added to the record needs only one line here.
    const MUserInfo none;
    const MUserInfo& record = user ? *user : none;
    setOrRemove("UserID", record.userId);
    setOrRemove("CompanyID", record.companyID);
    setOrRemove("Name", record.userName);
    setOrRemove("CompanySimple", record.companySimple);
    setOrRemove("Company", record.company);
    setOrRemove("UserPhone", record.userPhone);
    setOrRemove("PhotoUrl", record.userPhoto);
    setOrRemove("UserSex", record.sex);
    setOrRemove("UserPosition", record.position);
    setOrRemove("UserAddress", record.address);
    // A token left under the old key would be moved into the emptied secure store at the next
    // userToken(), and would undo a sign-out.
    defaults().remove(kOldTokenKey);
    saveUserToken(record.userToken);
    defaults().synchronize();
}

// Reading can write: a token under the old key is moved first. One already in the secure store
// wins, and the old one is then just dropped. The copy is set before the old key is removed, so
// that a stop between the two steps loses no token.
QString UserDefaultOperation::userToken() {
    KeyValueFile& secure = SecureStore::shared();
    if (defaults().contains(kOldTokenKey)) {
        const QString old = defaults().string(kOldTokenKey);
        if (!old.isEmpty() && secure.string(kTokenKey).isEmpty()) {
            secure.set(kTokenKey, old);
        }
        defaults().remove(kOldTokenKey);
    }
    return secure.string(kTokenKey);
}

void UserDefaultOperation::saveUserToken(const QString& token) {
    if (token.isEmpty()) {
        SecureStore::shared().remove(kTokenKey);
    } else {
        SecureStore::shared().set(kTokenKey, token);
    }
}

// Looks at the token alone. With a token but no stored user id this is true while sessionToken()
// is empty and userInfo() gives nothing.
bool UserDefaultOperation::isLogin() {
    return !userToken().isEmpty();
}
QString UserDefaultOperation::userPhone() {
    return stringOrNull("userPhone");
}
std::optional<qint64> UserDefaultOperation::userId() {
    return numberOrNothing("UserID");
}
KeyValueFile& UserDefaultOperation::userDefaults() {
    return defaults();
}

qint64 UserDefaultOperation::lastLoginTime() {
    return defaults().integer("LastLoginTime");
}
void UserDefaultOperation::updateLastLoginTime() {
    // Stored in whole seconds, unlike the update-notice date, which is in milliseconds: 5999 ms
    // becomes 5.
    defaults().set("LastLoginTime", Clock::currentMSecs() / 1000);
}
void UserDefaultOperation::saveIsRegistedPush(bool registered) {
    defaults().set("UserDefaults_IsRegistedPush", registered);
}
bool UserDefaultOperation::isRegistedPush() {
    return defaults().boolValue("UserDefaults_IsRegistedPush");
}
void UserDefaultOperation::setIsFirstLoad(bool firstLoad) {
    defaults().set("UserDefaults_IsFirstLoad", firstLoad);
}
bool UserDefaultOperation::isFirstLoad() {
    return defaults().boolValue("UserDefaults_IsFirstLoad");
}
void UserDefaultOperation::savePushAlertConfirm(bool confirmed) {
    defaults().set("UserDefaults_PushAlertConfirm", confirmed);
}
bool UserDefaultOperation::isPushAlertConfirm() {
    return defaults().boolValue("UserDefaults_PushAlertConfirm");
}

void UserDefaultOperation::saveDeviceToken(const std::optional<QString>& token) {
    if (token) {
        defaults().set("deviceToken", *token);
    }
}

std::optional<QString> UserDefaultOperation::deviceToken() {
    return defaults().contains("deviceToken") ? std::optional<QString>(defaults().string("deviceToken"))
                                              : std::nullopt;
}

// The key carries no user id, so the templates are shared by whoever signs in on the device.
void UserDefaultOperation::saveTemplateArray(const QVariant& templates) {
    setStructured("templateArray", templates);
}

QVariant UserDefaultOperation::getTemplateArray() {
    return defaults().contains("templateArray") ? structured("templateArray") : QVariant();
}

void UserDefaultOperation::saveWelMessage(const std::optional<QVariantMap>& message) {
    if (message) {
        setStructured(welMessageKey(), *message);
    } else {
        defaults().remove(welMessageKey());
    }
}

std::optional<QVariantMap> UserDefaultOperation::welMessageDic() {
    // Worked out once, so that the check and the read use the same key even if the user changes in
    // between.
    const QString key = welMessageKey();
    return defaults().contains(key) ? std::optional<QVariantMap>(structured(key).toMap()) : std::nullopt;
}

void UserDefaultOperation::saveLocalSMSMsgs(const QVariantList& messages) {
    setStructured(localSMSKey(), messages);
}

QVariantList UserDefaultOperation::localSMSMsgs() {
    return listOrDefault(localSMSKey(), [] {
        // The text is made from the user record at the first read and then stored, so a later
        // change of that record does not reach it. Signed out, a blank record is used.
        return QVariantList{entry("-1", FileOperation::getInitMessages(userInfo().value_or(MUserInfo())))};
    });
}

void UserDefaultOperation::editedLocalSMSMsg(const QVariantMap& message) {
    // localSMSMsgs() stores the default entry if there is no list yet, so even an entry never
    // listed before can be edited here.
    editEntry(localSMSKey(), localSMSMsgs(), message, true);
}

void UserDefaultOperation::deleteLocalSMSMsg(const QVariantMap& message) {
    editEntry(localSMSKey(), localSMSMsgs(), message, false);
}

void UserDefaultOperation::saveLocalImMsgs(const QVariantList& messages) {
    setStructured(localImKey(), messages);
}

QVariantList UserDefaultOperation::localImMsgs() {
    return listOrDefault(localImKey(), [] {
        // The ids must differ from one another, as editing and deleting act on the first entry
        // with a matching id.
        return QVariantList{
            entry("-5", "请问您是全款买车？还是分期贷款买车？"),
            entry("-4", "最近有一些优惠活动，到店后可以详谈。"),
            entry("-3", "实在抱歉，没有现车，其它车型考虑吗？"),
            entry("-2", "请问您大概什么时候能到店？"),
            entry("-1", "最低价格我不方便说，但可以到店后详谈。"),
        };
    });
}

void UserDefaultOperation::editedLocalImMsg(const QVariantMap& message) {
    editEntry(localImKey(), localImMsgs(), message, true);
}

void UserDefaultOperation::deleteLocalImMsg(const QVariantMap& message) {
    editEntry(localImKey(), localImMsgs(), message, false);
}

QStringList UserDefaultOperation::aspListForUser(const std::optional<MUserInfo>& user) {
    if (user && user->userId) {
        const QString key = QString::number(*user->userId) + "_UserDefaults_AspList";
        if (defaults().contains(key)) {
            return structured(key).toStringList();
        }
    }
    // Returned without being stored, unlike the default messages: a user who has saved no list
    // gets whatever stands here, also after it changes.
    return {"未知", "不买车", "可能买车", "已试驾", "已买车", "战败"};
}

void UserDefaultOperation::saveAspList(const QStringList& list, const std::optional<MUserInfo>& user) {
    // Without a user id there is no key to store under, so the list is dropped without a word to
    // the caller.
    if (user && user->userId) {
        setStructured(QString::number(*user->userId) + "_UserDefaults_AspList", list);
    }
}

void UserDefaultOperation::markNoticeCurUser(qint64 userId, const QString& version) {
    defaults().set(noticeVersionKey(userId), version);
}

QString UserDefaultOperation::noticeUpdatedVersionCurUser(qint64 userId) {
    return stringOrNull(noticeVersionKey(userId));
}

void UserDefaultOperation::markUpdateVersionDateCurUser(qint64 userId, const QDateTime& date) {
    defaults().set(noticeDateKey(userId), date.toMSecsSinceEpoch());
}

std::optional<QDateTime> UserDefaultOperation::getUpdatedVersionDateCurUser(qint64 userId) {
    const auto milliseconds = numberOrNothing(noticeDateKey(userId));
    if (!milliseconds) {
        return std::nullopt;
    }
    // The zone affects only how the date is shown; the stored number fixes the instant, so a
    // change of zone does not alter the age worked out from it.
    return QDateTime::fromMSecsSinceEpoch(*milliseconds, Clock::timeZone());
}

void UserDefaultOperation::resetHadNoticeUpdatedCurUser(qint64 userId) {
    // The empty mark alone makes hadNoticeUpdatedCurUser() answer no; the stored date is left in
    // place.
    markNoticeCurUser(userId, QString(""));
}

bool UserDefaultOperation::hadNoticeUpdatedCurUser(qint64 userId, const QString& version) {
    const QString marked = noticeUpdatedVersionCurUser(userId);
    const auto date = getUpdatedVersionDateCurUser(userId);
    if (marked.isEmpty() || !date) {
        return false;
    }
    // An empty version asks only whether a notice was ever marked, so the date has to exist but
    // its age does not count.
    if (version.isEmpty()) {
        return true;
    }
    // The division drops the fraction, so 86400.9 s still counts as a day. With "1.10" marked an
    // hour ago (3600 s), version "1.010" gives true; after 90000 s it gives false.
    const qint64 age = (Clock::currentMSecs() - date->toMSecsSinceEpoch()) / 1000;
    return sameVersion(version, marked) && age <= 86400;
}
