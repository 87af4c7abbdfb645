/*
 * Checks the questions System answers from the system version and the screen measures, and the
 * model names DeviceInfo gives for machine identifiers. Version and screen are process-wide
 * settings, so a test sets them first and the fixture puts them back afterwards. The model name
 * test changes neither and needs no fixture.
 */
#include "shell/util/DeviceInfo.h"
#include "shell/util/System.h"

#include <gtest/gtest.h>

namespace {

class SystemTest : public testing::Test {
protected:
    void TearDown() override {
        DeviceInfo::setSystemVersion(std::nullopt);
        // These are the measures the default screen test expects, so that test passes whether it
        // runs before or after those that change the screen.
        System::setScreen(QSizeF(320, 568), QRectF(0, 20, 320, 548));
    }

    static void useDevice(const char* version, qreal screenHeight) {
        DeviceInfo::setSystemVersion(QString(version));
        // The application area starts under a 20-point status bar, so a 568-point screen leaves
        // 548.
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
    // The whole number before the first dot counts: 10.0 gives 10, where reading one digit would
    // give 1 and fail all three tests. A version without a dot works too, and text without a
    // number passes none.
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
    // Long and short are not opposites: a height of 500 is neither, so the combined tests are
    // false for it as well. A height of 667 counts as long, just like 568.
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
    EXPECT_EQ(System::getScreenHeight(), 568);
    EXPECT_TRUE(System::isLongScreen());
    EXPECT_EQ(System::getApplicationWidth(), 320);
    EXPECT_EQ(System::getApplicationHeight(), 548);
}

TEST_F(SystemTest, ApplicationSizesAreTruncatedToWholePoints) {
    // The fractions tell truncation from rounding: 375.9 and 647.5 become 375 and 647, where
    // rounding would give 376 and 648. The rectangle itself keeps its fractions.
    System::setScreen(QSizeF(375.5, 667), QRectF(0, 20, 375.9, 647.5));
    EXPECT_EQ(System::getApplicationWidth(), 375);
    EXPECT_EQ(System::getApplicationHeight(), 647);
    EXPECT_EQ(System::getApplicationRect(), QRectF(0, 20, 375.9, 647.5));
}

TEST(DeviceInfoTest, KnownMachineIdentifiersGetTheirModelName) {
    EXPECT_EQ(DeviceInfo::modelName("iPhone3,1"), "iPhone 4");
    EXPECT_EQ(DeviceInfo::modelName("iPhone4,1"), "iPhone 4S");
    EXPECT_EQ(DeviceInfo::modelName("iPhone5,2"), "iPhone 5");
    // An identifier without a known name comes back unchanged.
    EXPECT_EQ(DeviceInfo::modelName("iPhone6,1"), "iPhone6,1");
    EXPECT_EQ(DeviceInfo::modelName("x86_64"), "x86_64");
}

} // namespace
