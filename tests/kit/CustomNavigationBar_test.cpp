/*
 * Checks where a navigation bar puts its parts and what a screen gains when a bar is added to it.
 * Both depend on the system version: at 7.1 the parts start 20 points down to clear the status
 * bar, at 6.1 they start at the top. The version is an override shared by the whole process, so it
 * is set before a bar is built and undone after each test.
 */
#include "kit/base/CustomNavigationBar.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/QtPrinters.h"
#include "support/ScreenShots.h"
#include "support/TestPage.h"
#include "util/DeviceInfo.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class CustomNavigationBarTest : public testing::Test {
protected:
    // This also runs when an assertion ends a test early, so a failed test cannot pass its version
    // on to the next.
    void TearDown() override { DeviceInfo::setSystemVersion(std::nullopt); }
};

TEST_F(CustomNavigationBarTest, PartsLieBelowTheStatusBarFromSystemSevenOn) {
    struct Case {
        const char* version;
        double top;
    };
    // The content view gets what is left under the row of 44: 65 - 20 - 44 = 1 at 7.1, and 65 - 44
    // = 21 at 6.1.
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
        // The parts have to be laid out for the new size before they are read. The content view is
        // then 90 - 20 - 44 = 26 high at 7.1 and 46 at 6.1.
        bar.layoutIfNeeded();
        EXPECT_EQ(bar.contentView()->frame(), QRectF(0, c.top + 44, 375, 90 - c.top - 44)) << c.version;
    }
}

TEST_F(CustomNavigationBarTest, AddingToAScreenGivesTheBarAndTheStatusStrip) {
    DeviceInfo::setSystemVersion(QString("7.1"));
    ViewController modern;
    modern.view()->setFrame(QRectF(0, 0, 320, 568));
    View* strip = nullptr;
    // The strip comes back through the second argument, and the bar already sits in the
    // controller's view on return.
    CustomNavigationBar* bar = CustomNavigationBar::addCustomNavigationBarForController(&modern, &strip);
    EXPECT_EQ(bar->frame(), QRectF(0, 0, 320, 65));
    EXPECT_EQ(bar->superview(), modern.view());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->tag(), CustomNavigationBar::StatusStripTag);
    EXPECT_EQ(strip->frame(), QRectF(0, 0, 320, 20));
    // The literal pins the value of StatusStripTag, so a changed constant fails here.
    EXPECT_EQ(modern.view()->viewWithTag(11320), strip);

    DeviceInfo::setSystemVersion(QString("6.1"));
    ViewController old;
    old.view()->setFrame(QRectF(0, 0, 320, 504));
    View* none = nullptr;
    bar = CustomNavigationBar::addCustomNavigationBarForController(&old, &none);
    EXPECT_EQ(bar->frame(), QRectF(0, 0, 320, 45));
    // The screen's view grows by the height of the bar, 504 + 45 = 549. No strip is made, so the
    // pointer keeps its null.
    EXPECT_EQ(old.view()->frame().height(), 549);
    EXPECT_EQ(none, nullptr);
}

TEST_F(CustomNavigationBarTest, OnAScreenItShowsItsTitleSideItemsAndBorderUnderTheStatusBar) {
    DeviceInfo::setSystemVersion(QString("7.1"));
    Window window;
    // The page gets a colour of its own, so that the check below the bar can tell the two apart.
    auto* screen = new TestPage(QStringLiteral("客户资料"), nullptr, QColor(243, 243, 243));
    window.setRootViewController(screen);
    window.makeKeyAndVisible();
    View* strip = nullptr;
    CustomNavigationBar* bar = CustomNavigationBar::addCustomNavigationBarForController(screen, &strip);
    bar->lbTitle()->setText(QStringLiteral("客户资料"));
    auto* back = new Label(QRectF(10, 0, 60, 44));
    back->setText(QStringLiteral("返回"));
    bar->LeftView()->addSubview(back);
    auto* edit = new Label(QRectF(20, 0, 50, 44));
    edit->setText(QStringLiteral("编辑"));
    bar->rightView()->addSubview(edit);

    const QImage shown = window.snapshot();
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    EXPECT_EQ(shown.pixelColor(300, 40), style.navigationBarColor()) << "the bar beside its right item";
    // Row 64 is the last row of a bar that is 65 high.
    EXPECT_EQ(shown.pixelColor(300, 64), style.navigationBarBorderColor()) << "the border along its bottom";
    EXPECT_EQ(shown.pixelColor(300, 100), QColor(243, 243, 243)) << "the screen below it";
    EXPECT_EQ(strip->frame(), QRectF(0, 0, 320, 20));
    EXPECT_TRUE(QFileInfo::exists(ScreenShots::save(&window, "custom_navigation_bar")));
}

} // namespace
