/*
 * Checks where the navigation bar puts its parts and what adding it to a screen changes, with a
 * system version on either side of seven. The version is process-wide state: it has to be set
 * before a bar is built, and the fixture clears it after each test. From seven on, the parts start
 * 20 points down; before that they start at the top edge.
 */
#include "platform/ui/ViewController.h"
#include "shell/base/CustomNavigationBar.h"
#include "shell/style/KQFlatSettings.h"
#include "shell/util/DeviceInfo.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

class CustomNavigationBarTest : public testing::Test {
protected:
    void TearDown() override { DeviceInfo::setSystemVersion(std::nullopt); }
};

TEST_F(CustomNavigationBarTest, PartsLieBelowTheStatusBarFromSystemSevenOn) {
    struct Case {
        const char* version;
        double top;
    };
    // In the 65-point bar the content area takes what is left under the 44-point row: 1 point from
    // y 64 on 7.1, and 21 points from y 44 on 6.1.
    for (const Case c : {Case{"7.1", 20}, Case{"6.1", 0}}) {
        DeviceInfo::setSystemVersion(QString(c.version));
        CustomNavigationBar bar(QRectF(0, 0, 320, 65));
        EXPECT_EQ(bar.titleView()->frame(), QRectF(80, c.top, 160, 44)) << c.version;
        EXPECT_EQ(bar.lbTitle()->frame(), QRectF(0, 0, 180, 44));
        EXPECT_EQ(bar.LeftView()->frame(), QRectF(0, c.top, 80, 44));
        EXPECT_EQ(bar.rightView()->frame(), QRectF(240, c.top, 80, 44));
        EXPECT_EQ(bar.contentView()->frame(), QRectF(0, c.top + 44, 320, 65 - c.top - 44));
        EXPECT_EQ(bar.backgroundColor(), KQFlatSettings::sharedInstance().navigationBarColor());
        EXPECT_EQ(bar.lbTitle()->font(), KQFlatSettings::sharedInstance().navigationBarFont());

        bar.setFrame(QRectF(0, 0, 375, 90));
        // Forces the layout pass, so the content frame is read after it has followed the new size.
        bar.layoutIfNeeded();
        EXPECT_EQ(bar.contentView()->frame(), QRectF(0, c.top + 44, 375, 90 - c.top - 44)) << c.version;
    }
}

TEST_F(CustomNavigationBarTest, AddingToAScreenGivesTheBarAndTheStatusStrip) {
    DeviceInfo::setSystemVersion(QString("7.1"));
    ViewController modern;
    modern.view()->setFrame(QRectF(0, 0, 320, 568));
    View* strip = nullptr;
    CustomNavigationBar* bar = CustomNavigationBar::addCustomNavigationBarForController(&modern, &strip);
    EXPECT_EQ(bar->frame(), QRectF(0, 0, 320, 65));
    EXPECT_EQ(bar->superview(), modern.view());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->tag(), CustomNavigationBar::StatusStripTag);
    EXPECT_EQ(strip->frame(), QRectF(0, 0, 320, 20));
    // Looking the strip up by the literal number also pins the value of the tag constant.
    EXPECT_EQ(modern.view()->viewWithTag(11320), strip);

    DeviceInfo::setSystemVersion(QString("6.1"));
    ViewController old;
    old.view()->setFrame(QRectF(0, 0, 320, 504));
    View* none = nullptr;
    bar = CustomNavigationBar::addCustomNavigationBarForController(&old, &none);
    EXPECT_EQ(bar->frame(), QRectF(0, 0, 320, 45));
    // Before seven the screen's view grows by the bar's height, 504 + 45 = 549, and the strip
    // pointer stays null.
    EXPECT_EQ(old.view()->frame().height(), 549);
    EXPECT_EQ(none, nullptr);
}

} // namespace
