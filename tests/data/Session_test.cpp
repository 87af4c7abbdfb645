/*
 * Checks how the signed-in user and the per-user settings are stored, read back and cleared.
 * UserInfo::setUser writes a record into two process-wide stores, the defaults and the secure
 * store, and later reads build their answers from those. Several tests begin by expecting nothing
 * stored, so they hold only if no user or flag is left from an earlier test. Where a result
 * depends on time, the test first fixes Clock's moment or zone.
 */
#include "data/net/UserDefaultOperation.h"
#include "data/net/UserInfo.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SecureStore.h"
#include "platform/foundation/UserDefaults.h"
#include "data/net/AppInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Builds a new record on each call, so a test may change its own freely. The id 1001 and the phone
// 13800138000 come back inside store keys and the directory name that later tests spell out, so
// changing them here means changing those too.
MUserInfo fullUser() {
    MUserInfo user;
    user.userId = 1001;
    user.userName = "王晓明";
    user.sex = 1;
    user.userPhone = "13800138000";
    user.userPhoto = "http://127.0.0.1/p.jpg";
    user.position = "销售顾问";
    user.company = "星河汽车销售服务有限公司";
    user.companySimple = "星河";
    user.appSettings = "{}";
    user.userToken = "tok-secret-123";
    user.address = "北京市朝阳区望京街10号";
    user.companyID = 88;
    user.salesTemplateList = {SalesTemplateListItem()};
    return user;
}

// A file that cannot be opened gives a null string, which contains nothing.
QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(SessionTest, StoresRestoresAndClearsTheSignedInUser) {
    EXPECT_FALSE(UserInfo::User());
    EXPECT_FALSE(UserInfo::isLogin());

    UserInfo::setUser(fullUser());
    const auto restored = UserInfo::User();
    ASSERT_TRUE(restored);
    // The expected record is the input less the two fields that do not survive storing. Comparing
    // the JSON covers every field toJson writes in one step.
    MUserInfo expected = fullUser();
    expected.appSettings = QString(); // kept only on the sign-in reply's record
    expected.salesTemplateList.clear();
    EXPECT_EQ(restored->toJson(), expected.toJson());
    EXPECT_TRUE(UserInfo::isLogin());

    // Signing out drops the id and the token but leaves the phone.
    UserInfo::setUser(std::nullopt);
    EXPECT_FALSE(UserInfo::User());
    EXPECT_FALSE(UserDefaultOperation::userId());
    EXPECT_EQ(UserDefaultOperation::userPhone(), "13800138000") << "the sign-in screen offers it again";
    EXPECT_EQ(UserDefaultOperation::userToken(), "");
}

TEST(SessionTest, TheTokenLivesInTheOwnerOnlySecureStoreNotInTheDefaults) {
    UserInfo::setUser(fullUser());
    EXPECT_FALSE(fileText(UserDefaults::standard().path()).contains("tok-secret-123"));
    EXPECT_TRUE(fileText(SecureStore::shared().path()).contains("tok-secret-123"));
    // In Qt's permission flags 0x0070 is the group's part and 0x0007 everyone else's. An owner's
    // read and write, 0x6600, masks to 0, while 0x6644 would leave 0x0044 and fail.
    EXPECT_EQ(QFileInfo(SecureStore::shared().path()).permissions() & 0x0077, 0) << "owner only";
}

TEST(SessionTest, APasswordOnTheRecordIsNeverStoredNorWrittenOut) {
    MUserInfo user = fullUser();
    user.userPwd = "pwd-in-clear-42";
    UserInfo::setUser(user);
    EXPECT_FALSE(fileText(UserDefaults::standard().path()).contains("pwd-in-clear-42"));
    EXPECT_FALSE(fileText(SecureStore::shared().path()).contains("pwd-in-clear-42"));
    EXPECT_TRUE(UserInfo::User()->userPwd.isEmpty());
    // The record in memory still holds the password, so these two lines test the writers
    // themselves, not the stores.
    EXPECT_FALSE(QJsonDocument(user.toJson()).toJson().contains("pwd-in-clear-42"));
    EXPECT_FALSE(user.descriptionAllProperty().contains("pwd-in-clear-42"));
}

// The raw keys are set directly to imitate the old layout, and the first read of the user does the
// move. The second read finds no token in the defaults any more, so it has to get it from the
// secure store.
TEST(SessionTest, AnOldTokenInTheDefaultsIsMovedToTheSecureStore) {
    UserDefaults::standard().set("UserID", 5);
    UserDefaults::standard().set("UserToken", "old-token");
    const auto user = UserInfo::User();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userToken, "old-token");
    EXPECT_FALSE(UserDefaults::standard().contains("UserToken"));
    EXPECT_TRUE(UserInfo::User()) << "still signed in afterwards";
    EXPECT_FALSE(fileText(UserDefaults::standard().path()).contains("old-token"));
}

TEST(SessionTest, ATokenWithoutAnIdOrAnIdWithoutATokenIsNoUser) {
    UserDefaultOperation::saveUserToken("tok");
    EXPECT_FALSE(UserInfo::User());
    // The token is emptied before the id is set, so the second half has an id alone.
    UserDefaultOperation::saveUserToken("");
    UserDefaults::standard().set("UserID", 5);
    EXPECT_FALSE(UserInfo::User());
}

TEST(SessionTest, EachReadGivesAFreshRecordAndTheWorkingCopyKeepsTheIdentity) {
    UserInfo::setUser(fullUser());
    auto first = UserInfo::User();
    first->userName = "changed";
    EXPECT_EQ(UserInfo::User()->userName, "王晓明");

    // The working copy leaves out the address and the company id, though fullUser sets both.
    const MUserInfo copy = MUserInfo::userWithUser(fullUser());
    EXPECT_EQ(copy.userToken, "tok-secret-123");
    EXPECT_EQ(copy.companySimple, "星河");
    EXPECT_EQ(copy.appSettings, "{}");
    EXPECT_TRUE(copy.address.isNull());
    EXPECT_FALSE(copy.companyID);
}

TEST(SessionTest, OnlyAPhoneOfDigitsNamesTheUserDirectory) {
    struct Case {
        const char* phone;
        bool accepted;
    };
    // The full-width digits count as digits in Unicode, so a test with QChar::isDigit would accept
    // them; the phone must be plain ASCII digits throughout. A slash or dots would otherwise lead
    // to a different directory.
    const Case cases[] = {
        {"13800138000", true}, {"../13800138000", false}, {"..", false}, {"138/00", false},
        {"/tmp", false},       {"", false},               {"１３８", false}, {"138 00", false},
    };
    for (const auto& c : cases) {
        MUserInfo user = fullUser();
        user.userPhone = QString::fromUtf8(c.phone);
        UserInfo::setUser(user);
        const QString directory = UserInfo::UserDirectory();
        EXPECT_EQ(UserInfo::createUserDirectory(), c.accepted) << c.phone;
        if (c.accepted) {
            EXPECT_EQ(directory, Paths::documentsDirectory() + "/" + c.phone);
            EXPECT_TRUE(QDir(directory).exists());
        } else {
            EXPECT_EQ(directory, "") << c.phone;
        }
    }
    // Seven refused phones later, the accepted one's directory is still the sole one here.
    EXPECT_EQ(QDir(Paths::documentsDirectory()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{"13800138000"});
    UserInfo::setUser(std::nullopt);
    EXPECT_EQ(UserInfo::UserDirectory(), "");
}

TEST(SessionTest, CustomerBookUpdateTimeIsKeptPerPhone) {
    // The expected texts are local times: with nothing stored the time reads as the epoch, which
    // is 08:00 at UTC+8.
    Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
    UserInfo::setUser(fullUser());
    EXPECT_FALSE(UserInfo::isCustomerBookHadDownload());
    EXPECT_EQ(UserInfo::getLastUpdateTime(), "1970-01-01 08:00:00");

    // The time is in milliseconds and kept as decimal text. 1700000000 s is 22:13:20 UTC on 14
    // November, so 06:13:20 the next day in Shanghai; the 999 ms are cut off, not rounded up.
    UserInfo::setLastUpdateTime(1700000000999);
    EXPECT_EQ(UserDefaults::standard().string("Customer_UpdateTime13800138000"), "1700000000999");
    EXPECT_TRUE(UserInfo::isCustomerBookHadDownload());
    EXPECT_EQ(UserInfo::getLastUpdateTime(), "2023-11-15 06:13:20");

    UserInfo::resetLastUpdateTime();
    EXPECT_FALSE(UserInfo::isCustomerBookHadDownload());
}

TEST(UserDefaultOperationTest, UpdateNoticeIsRememberedForADayPerVersion) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000);
    Clock::setNow(now);
    struct Case {
        const char* name;
        QString marked;
        std::optional<qint64> secondsAgo;
        QString asked;
        bool had;
    };
    // The day's limit is inclusive: 86400 s still counts, 86401 s does not. Versions compare part
    // by part as numbers, so 1.010 equals 1.10, and 1.10 is newer than 1.9 although it sorts lower
    // as text. With no version asked, age is ignored, but an empty mark still counts as none.
    const Case cases[] = {
        {"nothing marked", QString(), std::nullopt, "1.2", false},
        {"version without a date", "1.2", std::nullopt, "1.2", false},
        {"same version today", "1.2", 3600, "1.2", true},
        {"same version a day ago", "1.2", 86400, "1.2", true},
        {"same version a day and a second ago", "1.2", 86401, "1.2", false},
        {"numbers read as numbers", "1.10", 60, "1.010", true},
        {"a newer version", "1.9", 60, "1.10", false},
        {"any version when none is asked", "1.2", 999999, "", true},
        {"reset to the empty text", "", 60, "", false},
    };
    for (const auto& c : cases) {
        // Both keys end in the id passed below, 7, and go before each row so that no mark or date
        // carries over.
        UserDefaults::standard().remove("XiTongGengXinTiShiBanBen_7");
        UserDefaults::standard().remove("XiTongGengXinTiShiShiJian_7");
        // A null text means the row marks nothing, while "" is not null and is written.
        if (!c.marked.isNull()) UserDefaultOperation::markNoticeCurUser(7, c.marked);
        if (c.secondsAgo) UserDefaultOperation::markUpdateVersionDateCurUser(7, now.addSecs(-*c.secondsAgo));
        EXPECT_EQ(UserDefaultOperation::hadNoticeUpdatedCurUser(7, c.asked), c.had) << c.name;
    }
    UserDefaultOperation::resetHadNoticeUpdatedCurUser(7);
    EXPECT_EQ(UserDefaultOperation::noticeUpdatedVersionCurUser(7), "");
}

TEST(UserDefaultOperationTest, QuickRepliesStartWithFiveDefaultsAndAreEditedById) {
    UserInfo::setUser(fullUser());
    const QVariantList defaults = UserDefaultOperation::localImMsgs();
    ASSERT_EQ(defaults.size(), 5);
    EXPECT_EQ(defaults[0].toMap()["id"], "-5");
    EXPECT_EQ(defaults[0].toMap()["content"], "请问您是全款买车？还是分期贷款买车？");
    EXPECT_TRUE(UserDefaults::standard().contains("UserDefaults_LOCALIMMESSAGE1001"));

    // Deleting and editing find their message by id. Five less the deleted one leaves four,
    // because editing the unknown id -99 adds nothing, and -2 moves up to index 2.
    UserDefaultOperation::deleteLocalImMsg({{"id", "-3"}});
    UserDefaultOperation::editedLocalImMsg({{"id", "-1"}, {"content", "到店详谈"}});
    UserDefaultOperation::editedLocalImMsg({{"id", "-99"}, {"content", "not there"}});
    const QVariantList edited = UserDefaultOperation::localImMsgs();
    ASSERT_EQ(edited.size(), 4);
    EXPECT_EQ(edited[2].toMap()["id"], "-2");
    EXPECT_EQ(edited[3].toMap(), (QVariantMap{{"id", "-1"}, {"content", "到店详谈"}}));
}

TEST(UserDefaultOperationTest, TheFirstSmsIntroducesTheSalesperson) {
    UserInfo::setUser(fullUser());
    const QVariantList messages = UserDefaultOperation::localSMSMsgs();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].toMap()["id"], "-1");
    EXPECT_EQ(messages[0].toMap()["content"].toString(),
              "您好，我是星河4S店王晓明，欢迎来店看车试驾，我将竭诚为您服务。电话：13800138000，地址：北京市朝阳区望京街10号。");
}

TEST(UserDefaultOperationTest, PerUserListsAndTheWelcomeMessage) {
    const QStringList defaultAsp{"未知", "不买车", "可能买车", "已试驾", "已买车", "战败"};
    EXPECT_EQ(UserDefaultOperation::aspListForUser(std::nullopt), defaultAsp);
    // A list saved without a user does not reach a named user, who still gets the defaults.
    UserDefaultOperation::saveAspList({"只一个"}, std::nullopt);
    EXPECT_EQ(UserDefaultOperation::aspListForUser(fullUser()), defaultAsp);
    UserDefaultOperation::saveAspList({"只一个"}, fullUser());
    EXPECT_EQ(UserDefaultOperation::aspListForUser(fullUser()), QStringList{"只一个"});

    UserInfo::setUser(fullUser());
    EXPECT_FALSE(UserDefaultOperation::welMessageDic());
    UserDefaultOperation::saveWelMessage(QVariantMap{{"id", "2"}, {"content", "欢迎"}});
    EXPECT_EQ(UserDefaultOperation::welMessageDic(), (QVariantMap{{"id", "2"}, {"content", "欢迎"}}));
    UserDefaultOperation::saveWelMessage(std::nullopt);
    EXPECT_FALSE(UserDefaultOperation::welMessageDic());
}

TEST(UserDefaultOperationTest, FlagsAreAbsentUntilSet) {
    EXPECT_FALSE(UserDefaultOperation::isFirstLoad());
    EXPECT_FALSE(UserDefaultOperation::isRegistedPush());
    EXPECT_FALSE(UserDefaultOperation::isPushAlertConfirm());
    EXPECT_EQ(UserDefaultOperation::lastLoginTime(), 0);
    UserDefaultOperation::setIsFirstLoad(true);
    UserDefaultOperation::saveIsRegistedPush(true);
    // The login time is kept in seconds, unlike the customer book's milliseconds.
    Clock::setNow(QDateTime::fromSecsSinceEpoch(1700000000));
    UserDefaultOperation::updateLastLoginTime();
    EXPECT_TRUE(UserDefaultOperation::isFirstLoad());
    EXPECT_TRUE(UserDefaultOperation::isRegistedPush());
    EXPECT_EQ(UserDefaultOperation::lastLoginTime(), 1700000000);
}

TEST(AppInfoTest, IdentityAndTheStoredDeviceToken) {
    EXPECT_EQ(AppInfo::AppName(), "dealer");
    EXPECT_EQ(AppInfo::AppVersion(), BundleInfo::version());
    EXPECT_EQ(AppInfo::DeviceToken(), "");
    // A null QString also equals "", so the line above cannot tell the two apart.
    EXPECT_FALSE(AppInfo::DeviceToken().isNull());
    AppInfo::updateDeviceToken(QString("device-abc"));
    // Passing no token keeps the stored one.
    AppInfo::updateDeviceToken(std::nullopt);
    EXPECT_EQ(AppInfo::DeviceToken(), "device-abc");
}

} // namespace
