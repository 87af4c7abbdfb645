/*
 * Builds three buttons of equal width and lays them side by side in a bar placed near the bottom
 * of its superview. alloc_All creates the buttons, so it must run before they are added, given
 * actions or laid out. The layout runs from left to right, each button starting from the frame of
 * the one before it.
 */
#include "detail/TodoDetailToolBarFix.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace {

// Room kept below the bar on the page.
constexpr double kBelowBar = 60;

struct ButtonLook {
    const char* image;
    const char* pressedImage;
    EdgeInsets imageInsets;
    const char* title;
    EdgeInsets titleInsets;
};

const ButtonLook kPhone{"Tel", "Tel_b", {10, 15, 10, 30}, "通话", {0, -1, 0, 0}};
const ButtonLook kSms{"Sms", "Sms_b", {10, 15, 10, 30}, "短信", {0, 3, 0, 0}};
const ButtonLook kMore{"Bbi", "Bbi_b", {10, 20, 10, 30}, "记录", {0, 10, 0, 10}};

Button* makeButton(const ButtonLook& look) {
    auto* button = new Button;
    button->setBackgroundColor(KQFlatSettings::toolBarButton());
    button->setImage(Image::named(QString::fromLatin1(look.image)));
    button->setImage(Image::named(QString::fromLatin1(look.pressedImage)), Control::Highlighted);
    button->setImageEdgeInsets(look.imageInsets);
    // The titles are Chinese text and are read as UTF-8; fromLatin1, enough for the image names,
    // would garble them.
    button->setTitle(QString::fromUtf8(look.title));
    button->setTitleEdgeInsets(look.titleInsets);
    button->titleLabel()->setFont(KQFlatSettings::toolBarTitleFont());
    button->setTitleColor(KQFlatSettings::toolBarTitle());
    button->setTitleColor(KQFlatSettings::toolBarTitlePressed(), Control::Highlighted);
    return button;
}

// The target is the connection's context object, so the action is dropped when the target is
// destroyed. A second call for the same button adds an action and does not replace the first.
void addTarget(Button* button, QObject* target, std::function<void()> action) {
    QObject::connect(button, &Control::touchUpInside, target, std::move(action));
}

} // namespace

double TodoDetailToolBarFix::getWidth() {
    return std::floor(Screen::applicationFrame().width());
}

// A width of 320 gives 106 for each button; placed at 0, 107 and 214 with a gap of 1 between them,
// they end exactly at 320.
double TodoDetailToolBarFix::getWidthUnit() {
    return std::floor(getWidth() / 3);
}

// In a superview 568 high the top is 568 - 60 - 45 = 463. Without a superview the screen's height
// stands in, so the result may not suit the view the bar is added to later.
double TodoDetailToolBarFix::getY() const {
    const double holder = superview() ? superview()->bounds().height() : Screen::height();
    return std::floor(holder - kBelowBar - getHeight());
}

void TodoDetailToolBarFix::alloc_All() {
    phoneBtn_ = makeButton(kPhone);
    smsBtn_ = makeButton(kSms);
    moreBtn_ = makeButton(kMore);
}

void TodoDetailToolBarFix::addSubview_All() {
    addSubview(phoneBtn_);
    addSubview(smsBtn_);
    addSubview(moreBtn_);
}

void TodoDetailToolBarFix::refreshUI_All() {
    refreshUI_self();
    refreshUI_phone();
    refreshUI_sms();
    refreshUI_more();
}

void TodoDetailToolBarFix::addPhoneTarget(QObject* target, std::function<void()> action) {
    addTarget(phoneBtn_, target, std::move(action));
}

void TodoDetailToolBarFix::addSmsTarget(QObject* target, std::function<void()> action) {
    addTarget(smsBtn_, target, std::move(action));
}

void TodoDetailToolBarFix::addMoreTarget(QObject* target, std::function<void()> action) {
    addTarget(moreBtn_, target, std::move(action));
}

void TodoDetailToolBarFix::refreshUI_self() {
    setFrame(QRectF(0, getY(), getWidth(), getHeight()));
    setBackgroundColor(KQFlatSettings::toolBarBackground());
}

// The top of 1 leaves a line of the bar's background visible above the button.
void TodoDetailToolBarFix::refreshUI_phone() {
    phoneBtn_->setFrame(QRectF(0, 1, getWidthUnit(), getHeight()));
}

// Reads the phone button's frame, so refreshUI_phone has to run first; the third button depends on
// this one in the same way.
void TodoDetailToolBarFix::refreshUI_sms() {
    smsBtn_->setFrame(QRectF(phoneBtn_->frame().right() + 1, 1, getWidthUnit(), getHeight()));
}

void TodoDetailToolBarFix::refreshUI_more() {
    moreBtn_->setFrame(QRectF(smsBtn_->frame().right() + 1, 1, getWidthUnit(), getHeight()));
}
