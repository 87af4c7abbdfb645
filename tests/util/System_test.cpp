/*
 * Asks System about the device version, the screen and the network after setting the state those
 * answers come from. That state is shared by the whole process, so it has to be put back: the
 * fixture resets version and screen after each test, and the network tests restore the status they
 * found. Alerts go to a recording presenter, which lets a test count them and press their button.
 * Text escaping and model names are checked alongside.
 */
#include "platform/services/PushService.h"
#include "platform/services/Reachability.h"
#include "support/RecordingAlertPresenter.h"
#include "util/DeviceInfo.h"
#include "util/System.h"
#include "util/Utility_File.h"

#include <gtest/gtest.h>

namespace {

class SystemTest : public testing::Test {
protected:
    void TearDown() override {
        DeviceInfo::setSystemVersion(std::nullopt);
        // These are the values that the default screen test expects, so a change here must be made
        // there too.
        System::setScreen(QSizeF(320, 568), QRectF(0, 20, 320, 548));
    }

    // Sets version and screen together, since the combined checks read both. The application area
    // starts below a status bar of 20 points, so a height of 480 leaves 460.
    static void useDevice(const char* version, qreal screenHeight) {
        DeviceInfo::setSystemVersion(QString(version));
        System::setScreen(QSizeF(320, screenHeight), QRectF(0, 20, 320, screenHeight - 20));
    }
};

TEST_F(SystemTest, VersionTestsReadTheMajorNumber) {
    struct Case {
        const char* version;
        bool ios5;
        bool ios6;
        bool ios7;
    };
    // The major number is compared as a number: "10.0" gives 10 and passes all three checks,
    // although as text it would sort before "5". A version that does not start with a number fails
    // them all.
    const Case cases[] = {
        {"7.1", true, true, true},        {"10.0", true, true, true},  {"12", true, true, true},
        {"6.1.3", true, true, false},     {"5.0", true, false, false}, {"4.3", false, false, false},
        {"unknown", false, false, false},
    };
    for (const auto& c : cases) {
        DeviceInfo::setSystemVersion(QString(c.version));
        EXPECT_EQ(System::isIOS5orHigher(), c.ios5) << c.version;
        EXPECT_EQ(System::isIOS6orHigher(), c.ios6) << c.version;
        EXPECT_EQ(System::isIOS7orHigher(), c.ios7) << c.version;
    }
    EXPECT_EQ(System::majorVersion("10.0"), 10);
}

TEST_F(SystemTest, ScreenTestsCombineHeightAndVersion) {
    struct Case {
        const char* version;
        qreal height;
        bool longScreen, shortScreen, longIOS6L, shortIOS6L, longIOS7U, shortIOS7U;
    };
    // Long and short are not opposites: 568 and 667 are long, 480 is short, and 500 is neither.
    // The combined checks add the version: those ending in IOS6L are true only in the 6.1 rows,
    // those ending in IOS7U only in the 7.1 and 10.0 rows, and at a height of 500 none of them
    // holds.
    const Case cases[] = {
        {"7.1", 568, true, false, false, false, true, false},
        {"7.1", 480, false, true, false, false, false, true},
        {"6.1", 568, true, false, true, false, false, false},
        {"6.1", 480, false, true, false, true, false, false},
        {"10.0", 667, true, false, false, false, true, false},
        {"7.1", 500, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        useDevice(c.version, c.height);
        EXPECT_EQ(System::getScreenHeight(), c.height);
        EXPECT_EQ(System::isLongScreen(), c.longScreen) << c.version << " " << c.height;
        EXPECT_EQ(System::isShortScreen(), c.shortScreen) << c.version << " " << c.height;
        EXPECT_EQ(System::isLongIOS6L(), c.longIOS6L) << c.version << " " << c.height;
        EXPECT_EQ(System::isShortIOS6L(), c.shortIOS6L) << c.version << " " << c.height;
        EXPECT_EQ(System::isLongIOS7U(), c.longIOS7U) << c.version << " " << c.height;
        EXPECT_EQ(System::isShortIOS7U(), c.shortIOS7U) << c.version << " " << c.height;
    }
}

TEST_F(SystemTest, TheDefaultScreenIsThePhoneWindowBelowItsStatusBar) {
    // No screen is set in this test, so it reads whatever the process started with or the last
    // TearDown left.
    EXPECT_EQ(System::getScreenHeight(), 568);
    EXPECT_TRUE(System::isLongScreen());
    EXPECT_EQ(System::getApplicationWidth(), 320);
    EXPECT_EQ(System::getApplicationHeight(), 548);
}

TEST_F(SystemTest, ApplicationSizesAreTruncatedToWholePoints) {
    // The fractions are chosen so that rounding would show: 375.9 must give 375 and 647.5 must
    // give 647. The rectangle itself keeps its fractions.
    System::setScreen(QSizeF(375.5, 667), QRectF(0, 20, 375.9, 647.5));
    EXPECT_EQ(System::getApplicationWidth(), 375);
    EXPECT_EQ(System::getApplicationHeight(), 647);
    EXPECT_EQ(System::getApplicationRect(), QRectF(0, 20, 375.9, 647.5));
}

TEST_F(SystemTest, NetworkAnswersFollowTheReachabilityStatus) {
    // The status may be unknown so far. WiFi then stands in for it, as there must be some value to
    // restore.
    const int before = Reachability::shared().status().value_or(Reachability::ViaWiFi);
    struct Case {
        int status;
        bool connected, wifi, gprs;
    };
    const Case cases[] = {
        {Reachability::NotReachable, false, false, false},
        {Reachability::ViaMobileData, true, false, true},
        {Reachability::ViaWiFi, true, true, false},
    };
    for (const auto& c : cases) {
        Reachability::shared().setStatus(c.status);
        EXPECT_EQ(System::connectedToNetwork(), c.connected) << c.status;
        EXPECT_EQ(System::checkNetworConnectedByWifi(), c.wifi) << c.status;
        EXPECT_EQ(System::checkNetworConnectedByGprs(), c.gprs) << c.status;
    }
    Reachability::shared().setStatus(before);
}

// Having been closed is remembered for the life of the process, not for one test. If another test
// had closed this alert earlier in the same run, the first alert expected here would not come.
TEST_F(SystemTest, TheNoNetworkAlertComesUntilTheUserHasClosedItOnce) {
    const int before = Reachability::shared().status().value_or(Reachability::ViaWiFi);
    // Installed before the first check, so that each alert is recorded instead of being shown.
    const auto alerts = RecordingAlertPresenter::install();
    Reachability::shared().setStatus(Reachability::ViaWiFi);
    EXPECT_TRUE(System::checkNetwork());
    EXPECT_TRUE(alerts->shown.isEmpty());

    Reachability::shared().setStatus(Reachability::NotReachable);
    EXPECT_FALSE(System::checkNetwork());
    // An ASSERT, because the lines below read the first entry.
    ASSERT_EQ(alerts->shown.size(), 1);
    EXPECT_EQ(alerts->shown[0].alert.title, "系统信息");
    EXPECT_EQ(alerts->shown[0].alert.message, "程序需要链接外部网络。请检查网络设置。");
    EXPECT_EQ(alerts->shown[0].alert.buttons, QStringList{"知道了"});
    EXPECT_FALSE(System::checkNetwork());
    EXPECT_EQ(alerts->shown.size(), 2) << "not closed yet: it comes again";

    // Closes the first alert with its only button. The second one stays open, yet a single closing
    // is enough to silence the check, which still answers false.
    alerts->tap(0, 0);
    EXPECT_FALSE(System::checkNetwork());
    EXPECT_EQ(alerts->shown.size(), 2) << "closed once: never again in this process";
    Reachability::shared().setStatus(before);
}

TEST_F(SystemTest, Gb18030EscapingUndoesEscapesFirst) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    // Existing UTF-8 escapes are decoded before the text is written as GB18030 bytes, so the plain
    // and the escaped form of 张三 both end as D5C5 C8FD. A percent sign that starts no valid escape
    // is ordinary text and becomes %25. Letters, digits and - . _ ~ stay, and a space becomes %20,
    // not a plus sign.
    const Case cases[] = {
        {"abc-._~XYZ09", "abc-._~XYZ09"},
        {"张三", "%D5%C5%C8%FD"},
        {"%E5%BC%A0%E4%B8%89", "%D5%C5%C8%FD"}, // UTF-8 escapes are read first
        {"a b&c=d/e?f#g", "a%20b%26c%3Dd%2Fe%3Ff%23g"},
        {"!*'();:@+$,[]", "%21%2A%27%28%29%3B%3A%40%2B%24%2C%5B%5D"},
        {"100%", "100%25"},
        {"%FF%FE", "%25FF%25FE"}, // escapes that are no UTF-8 are kept as text
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(System::EncodeGB2312Str(QString::fromUtf8(c.text)), c.escaped) << c.text;
    }
}

TEST_F(SystemTest, SmallAnswersComeFromTheirServices) {
    System::setScreen(QSizeF(320, 568), QRectF(0, 20, 300.5, 548));
    // The width comes from the application rectangle, not from the 320 of the screen, and unlike
    // getApplicationWidth it keeps its fraction.
    EXPECT_EQ(System::getScreenWidth(), 300.5);
    EXPECT_EQ(System::getDocumentDirectory(), Utility_File::iOSDocumentDirectory());
    QObject context;
    // Registering comes first because the answer depends on it; the empty braces pass no callback.
    PushService::sharedInstance().registerForRemoteNotifications(&context, {});
    EXPECT_TRUE(System::isPushNotifiOn());
}

TEST(DeviceInfoTest, KnownMachineIdentifiersGetTheirModelName) {
    EXPECT_EQ(DeviceInfo::modelName("iPhone3,1"), "iPhone 4");
    EXPECT_EQ(DeviceInfo::modelName("iPhone4,1"), "iPhone 4S");
    EXPECT_EQ(DeviceInfo::modelName("iPhone5,2"), "iPhone 5");
    // An identifier without an entry is returned as it came, so a caller still has something to
    // show.
    EXPECT_EQ(DeviceInfo::modelName("iPhone6,1"), "iPhone6,1");
    EXPECT_EQ(DeviceInfo::modelName("x86_64"), "x86_64");
}

} // namespace
