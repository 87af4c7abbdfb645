/*
 * Provides what screens have in common: left and right bar items made from a text, the switch for
 * the drag back, and a record of whether the screen is showing. A title passes through
 * barButtonItemWithText to buttonWithText, which chooses between picture and plain text and sizes
 * the button; the title setters then connect the press to navLeftItemPressed or
 * navRightItemPressed. The appearance callbacks maintain isOnScreen_, which KQTableViewController
 * uses to decide when to reload.
 */
#include "kit/base/KQViewController.h"

#include "kit/base/KQNavigationController.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"

#include <QHash>
#include <QNetworkAccessManager>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kButtonWidth = 50;
constexpr double kButtonHeight = 30;
constexpr double kImageTitleGap = 4;

// Texts whose button shows a picture; "完成" and "编辑" map to no picture at all.
QString imageNameForText(const QString& text) {
    static const QHash<QString, QString> names = {
        {QStringLiteral("返回"), QStringLiteral("fanhui")},
        {QStringLiteral("完成"), QString()},
        {QStringLiteral("编辑"), QString()},
    };
    // A text not in the table gives an empty name too, so it is treated like the entries without a
    // picture.
    return names.value(text);
}

void setItemEnabled(BarButtonItem* item, bool enabled) {
    if (item) {
        item->setEnabled(enabled);
    }
}

} // namespace

KQViewController::KQViewController(QObject* parent) : ViewController(parent) {
    setHidesBottomBarWhenPushed(true);
}

void KQViewController::setTouchNavBack(bool on) {
    touchNavBack_ = on;
    // The drag belongs to the stack and not to the screen, so on any other kind of stack, or on
    // none, only the flag is stored. A later push or pop on the stack switches the recognizer on
    // again, so a screen that wants it off must ask once it is on the stack.
    if (auto* stack = qobject_cast<KQNavigationController*>(navigationController())) {
        stack->recognizer()->setEnabled(on);
    }
}

TabBarItem* KQViewController::kqTabBarItem() const {
    return kqTabBarItem_;
}

void KQViewController::setKqTabBarItem(TabBarItem* item) {
    kqTabBarItem_ = item;
}

TabBarController* KQViewController::kqTabBarController() const {
    return kqTabBarController_;
}

void KQViewController::setKqTabBarController(TabBarController* controller) {
    kqTabBarController_ = controller;
}

QNetworkAccessManager* KQViewController::httpClient() const {
    return httpClient_;
}

void KQViewController::setHttpClient(QNetworkAccessManager* client) {
    httpClient_ = client;
}

BarButtonItem* KQViewController::barButtonItemWithText(const QString& text) const {
    Button* button = buttonWithText(text);
    return button ? new BarButtonItem(button) : nullptr;
}

Button* KQViewController::buttonWithText(const QString& text) const {
    // Null means no button, and through barButtonItemWithText no item. A text that is empty but
    // not null still gets a button.
    if (text.isNull()) {
        return nullptr;
    }
    auto* button = new Button(QRectF(0, 0, kButtonWidth, kButtonHeight));
    button->setTitleEdgeInsets(EdgeInsets{0, 5, 0, 0});
    button->titleLabel()->setFont(KQFlatSettings::barButtonFont());
    button->setTitleColor(KQFlatSettings::barButtonDisabledTitle(), Control::Disabled);
    button->setTitle(text);
    const QString imageName = imageNameForText(text);
    // A name whose picture cannot be found falls back to the plain text button.
    if (!imageName.isEmpty() && ImageNamed::exists(imageName)) {
        button->setImage(Image::named(imageName));
        button->setImage(Image::named(QStringLiteral("%1_b").arg(imageName)), Control::Highlighted);
        // A button clips what it draws: picture and title stay inside it, the picture at its
        // left end, so no part of the chevron is lost at the bar's edge.
        const double imageWidth = button->currentImage().size().width();
        // Measured with the font set on the label above; the font has to be set before the width
        // is taken.
        const double titleWidth = std::ceil(Font::lineSize(button->titleLabel()->font(), text).width());
        // Never narrower than 50: a picture 12 wide and a title 30 wide need 12 + 4 + 30 = 46 and
        // get 50, while a title 40 wide gets 56.
        button->setFrame(
            QRectF(0, 0, std::max(kButtonWidth, imageWidth + kImageTitleGap + titleWidth), kButtonHeight));
        button->setContentHorizontalAlignment(Control::HorizontalAlignment::Left);
        button->setTitleEdgeInsets(EdgeInsets{0, kImageTitleGap, 0, 0});
    } else {
        const QSizeF size = Font::lineSize(button->titleLabel()->font(), text);
        // Text up to 35 wide keeps the standard 50 x 30 frame. A text 40 wide gets a width of 55,
        // and the height then becomes that of the text line.
        if (size.width() + 15 > kButtonWidth) {
            button->setFrame(QRectF(0, 0, size.width() + 15, size.height()));
        }
    }
    // Applies to the normal state; the colour for the disabled state was set separately above.
    button->setTitleColor(Qt::white);
    return button;
}

void KQViewController::setLeftItemTitle(const QString& title) {
    // A null title yields no item, so setting it clears the left side of the bar.
    BarButtonItem* item = barButtonItemWithText(title);
    if (item) {
        // The cast holds because barButtonItemWithText puts a Button into each item it returns.
        connect(static_cast<Button*>(item->customView()), &Control::touchUpInside, this,
                &KQViewController::navLeftItemPressed);
    }
    navigationItem()->setLeftBarButtonItem(item);
}

void KQViewController::setRightItemTitle(const QString& title) {
    BarButtonItem* item = barButtonItemWithText(title);
    if (item) {
        auto* button = static_cast<Button*>(item->customView());
        // Replaces the insets chosen in buttonWithText, for picture and plain buttons alike.
        button->setTitleEdgeInsets(EdgeInsets{0, 0, 0, -25});
        connect(button, &Control::touchUpInside, this, &KQViewController::navRightItemPressed);
    }
    navigationItem()->setRightBarButtonItem(item);
}

void KQViewController::navLeftItemPressed() {
    // Does nothing for a screen on no stack. On a KQNavigationController this pop also drops the
    // matching capture.
    if (NavigationController* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
    }
}

void KQViewController::navRightItemPressed() {}

void KQViewController::hiddenLeftItem() {
    // The item is taken off the bar and not just hidden; to show one again it has to be set anew.
    navigationItem()->setLeftBarButtonItem(nullptr);
}

void KQViewController::hiddenRightItem() {
    navigationItem()->setRightBarButtonItem(nullptr);
}

void KQViewController::enableLeftItem() {
    // Without an item on this side the call has no effect, and an item set later does not take
    // over the state.
    setItemEnabled(navigationItem()->leftBarButtonItem(), true);
}

void KQViewController::disableLeftItem() {
    setItemEnabled(navigationItem()->leftBarButtonItem(), false);
}

void KQViewController::enableRightItem() {
    setItemEnabled(navigationItem()->rightBarButtonItem(), true);
}

void KQViewController::disableRightItem() {
    setItemEnabled(navigationItem()->rightBarButtonItem(), false);
}

void KQViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(KQFlatSettings::screenBackground());
    // Applied whenever a screen loads its view, through the shared style settings.
    KQFlatSettings::sharedInstance().navigationBarApperance();
}

void KQViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Set as the screen is about to appear, so a derived viewWillAppear that calls this one first
    // already sees it as showing.
    isOnScreen_ = true;
}

void KQViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    isOnScreen_ = false;
}
