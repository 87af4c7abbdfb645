/*
 * Draws a custom bar inside the controller's own tab bar and keeps button images, selected index
 * and navigation items in step. build() creates the buttons from the tabLook table; each tap then
 * runs selectTab, which switches the controller, swaps the images and passes the tab's stack to
 * updateTabBar. The badges are separate views added straight to the controller's bar, and adding
 * one first removes its predecessor. Call build() before addRedDotForUserCenter(), which takes its
 * position from a button.
 */
#include "app/MainTabBar.h"

#include "kit/base/QuickRecordClearance.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "util/ReportManager.h"

namespace {

struct TabLook {
    const char* consoleLine;
    QString title;
    QString image;
    QString selectedImage;
    void (*report)();
};

// The rows follow the order of MainTabBar::Tab, so a new or moved tab must change both. The index
// is not checked: it has to be 0 to 3.
const TabLook& tabLook(int tab) {
    static const TabLook looks[] = {
        {"B1", QStringLiteral("待联系"), QStringLiteral("Pending"), QStringLiteral("PendingB"),
         &ReportManager::r_Click_PendingTab},
        {"B2", QStringLiteral("我的客户"), QStringLiteral("CustomerBook"), QStringLiteral("CustomerBookB"),
         &ReportManager::r_Click_MCTab},
        {"B3", QStringLiteral("我的"), QStringLiteral("My"), QStringLiteral("MyB"),
         &ReportManager::r_clickMoreTab},
        {"B4", QString(), QStringLiteral("add_btn"), QStringLiteral("add_btn_on"),
         &ReportManager::r_Click_Add_TableBar},
    };
    return looks[tab];
}

} // namespace

MainTabBar::MainTabBar(BaseTabBarController* tabs, const Stacks& stacks, QObject* parent)
    : QObject(parent), tabs_(tabs), stacks_(stacks) {}

void MainTabBar::build() {
    TabBar* bar = tabs_->tabBar();
    tabs_->setTabBarHidden(false);
    auto* custom = new View(QRectF(0, 0, bar->bounds().width(), kHeight));
    custom->setBackgroundColor(Qt::transparent);
    custom->setAutoresizingMask(View::FlexibleWidth);
    customerTabBar_ = custom;

    // The line takes the top unit of the bar; the buttons start at y 1 so that they don't cover
    // it.
    auto* line = new View(QRectF(0, 0, custom->bounds().width(), 1));
    line->setBackgroundColor(KQFlatSettings::tabBarLine());
    custom->addSubview(line);

    const double third = custom->bounds().width() / 3;
    for (int tab = PendingTab; tab <= UserCenterTab; ++tab) {
        Button* button = makeTabButton(Tab(tab));
        button->setTitle(tabLook(tab).title);
        button->setTitleColor(KQFlatSettings::tabButtonTitle());
        button->titleLabel()->setFont(KQFlatSettings::tabButtonFont());
        button->setBackgroundColor(Qt::white);
        button->setFrame(QRectF(third * tab, 1, third, kHeight));
        // Equal side insets centre the image at its own width: a 25 wide image in a 125 wide
        // button gets 50 on each side. The 20 at the bottom leaves room for the title.
        const double side = (third - button->currentImage().size().width()) / 2;
        button->setImageEdgeInsets(EdgeInsets{0, side, 20, side});
        button->setTitleEdgeInsets(tab == CustomerBookTab ? EdgeInsets{5, 0, -10, 20}
                                                          : EdgeInsets{5, 5, -10, 22});
        custom->addSubview(button);
    }
    // Lights the first tab directly instead of through selectTab, so building the bar neither
    // reports a click nor changes the selected index.
    buttons_[PendingTab]->setImage(Image::named(tabLook(PendingTab).selectedImage));
    bar->addSubview(custom);

    // The quick-record tab has no place among the three buttons: its button is raised above
    // the bar's right end, over the page.
    static_assert(kQuickRecordSize + kQuickRecordGap < QuickRecordClearance::kHeight,
                  "the tabs' lists keep room for the whole button");
    Button* quick = makeTabButton(QuickRecordTab);
    quick->setImage(Image::named(tabLook(QuickRecordTab).selectedImage), Control::Highlighted);
    // The frame is used here, not the bounds, because the button goes into the controller's view
    // rather than into the bar. With the bar's right end at 375 and its top at 618, the button
    // lands at x 318, y 561.
    const QRectF barFrame = bar->frame();
    quick->setFrame(QRectF(barFrame.right() - kQuickRecordSize - kQuickRecordGap,
                           barFrame.top() - kQuickRecordSize - kQuickRecordGap, kQuickRecordSize,
                           kQuickRecordSize));
    // Flexible left and top margins keep the distance to the right and bottom edges when the view
    // is resized.
    quick->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleTopMargin);
    tabs_->view()->addSubview(quick);
}

Button* MainTabBar::makeTabButton(Tab tab) {
    auto* button = new Button;
    button->setImage(Image::named(tabLook(tab).image));
    connect(button, &Control::touchUpInside, this, [this, tab] { selectTab(tab); });
    buttons_[tab] = button;
    return button;
}

void MainTabBar::selectTab(Tab tab) {
    qInfo("%s", tabLook(tab).consoleLine);
    tabs_->setSelectedIndex(tab);
    for (int other = PendingTab; other <= QuickRecordTab; ++other) {
        // Before build() the entries are null, and a tab can still be selected then; only the
        // images are skipped.
        if (buttons_[other]) {
            const TabLook& look = tabLook(other);
            buttons_[other]->setImage(Image::named(other == tab ? look.selectedImage : look.image));
        }
    }
    updateTabBar(stacks_[tab]);
    tabLook(tab).report();
}

void MainTabBar::updateTabBar(BaseNavigationController* stack) {
    // A tab whose stack is missing or already destroyed leaves the navigation item as the previous
    // tab set it.
    if (!stack) {
        return;
    }
    NavigationItem* item = tabs_->navigationItem();
    item->setTitleView(stack->createTitleView());
    item->setLeftBarButtonItem(stack->createLeftButton());
    item->setRightBarButtonItem(stack->createRightButton());
    item->setBackBarButtonItem(stack->createBackButton());
}

void MainTabBar::addRedDotForUserCenter() {
    Button* my = buttons_[UserCenterTab];
    auto* dot = new ImageView(Image::named(QStringLiteral("dian")));
    // The button's frame can be used as it is, because its container starts at the bar's origin.
    // For a button from 250 to 375 the dot's x is 375 - 0.43 * 125 = 321.25.
    dot->setFrame(QRectF(my->frame().right() - 0.43 * my->frame().width(), 10, 8, 8));
    // This has to come before redDot_ is assigned: it deletes whatever redDot_ points to, which
    // would otherwise be the new dot.
    cancelRedDotForUserCenter();
    redDot_ = dot;
    tabs_->tabBar()->addSubview(dot);
}

void MainTabBar::cancelRedDotForUserCenter() {
    if (redDot_) {
        redDot_->removeFromSuperview();
        // The QPointer turns null on deletion, so cancelling twice does no harm.
        delete redDot_;
    }
}

void MainTabBar::addRedDotForPendingMessageWithNum(qint64 count) {
    cancelRedDotForPendingMessage();
    // A sixth of the screen is the middle of the first of three equal buttons; on a 375 wide
    // screen the badge starts at 65.5.
    auto* label = new Label(QRectF(Screen::width() / 6 + 3, 6, caculateWidthOfRedlabelWithNum(count), 14));
    label->setBackgroundColor(Qt::red);
    label->setTextColor(Qt::white);
    label->setTextAlignment(Qt::AlignCenter);
    label->setFont(KQFlatSettings::badgeFont());
    label->setCornerRadius(7);
    label->setClipsToBounds(true);
    label->setText(redLabelTextWithNum(count));
    redLabel_ = label;
    tabs_->tabBar()->addSubview(label);
}

void MainTabBar::cancelRedDotForPendingMessage() {
    if (redLabel_) {
        redLabel_->removeFromSuperview();
        delete redLabel_;
    }
}

// The width follows the number of digits: 7 gives 14, which with the height of 14 and corner
// radius 7 makes a circle, 42 gives 18, and 100 or more gives 23 for the text "99+".
double MainTabBar::caculateWidthOfRedlabelWithNum(qint64 count) {
    if (count >= -9 && count <= 9)
        return 14;
    if (count >= -99 && count <= 99)
        return 18;
    return 23;
}

QString MainTabBar::redLabelTextWithNum(qint64 count) {
    // Only large positive counts are shortened; 99 still shows as "99".
    return count >= 100 ? QStringLiteral("99+") : QString::number(count);
}
