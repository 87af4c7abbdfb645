/*
 * Builds and styles the pieces that the account screens put together, taking colours and fonts
 * from KQFlatSettings so that the screens look alike. The functions that add take a parent and
 * attach what they make; those that make return a view or item that the caller still has to place.
 * Right bar items are sized to their title, both when made and when renamed, and messages and the
 * waiting view go through the one shared ZRPrompt.
 */
#include "account/AccountFlowForm.h"

#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/LimitInput.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"

#include <cmath>

namespace {

constexpr double kCaptionInset = 12;
constexpr double kCaptionWidth = 70;
constexpr double kRightItemHeight = 30;
constexpr double kRightItemPadding = 12;

// Sized to its text where it stands; the bar it shows in places it again.
void fitRightItem(Button* button) {
    // Rounded up so that a fraction of a unit does not cut the text: a title 41.3 wide gives 42,
    // and a button 54 by 30.
    const double width =
        std::ceil(Font::lineSize(button->titleLabel()->font(), button->currentTitle()).width());
    button->setFrame(QRectF(button->frame().topLeft(), QSizeF(width + kRightItemPadding, kRightItemHeight)));
    // A button still being made has no superview, so only its size is set then; a rename inside a
    // bar also asks that bar for a new layout.
    if (View* bar = button->superview()) {
        bar->setNeedsLayout();
    }
}

} // namespace

// Built from the same constant that limitNewPassword enforces, so the message and the limit cannot
// drift apart.
const QString AccountFlowForm::kNewPasswordTooLongText =
    QStringLiteral("密码最多%1位").arg(AccountFlowForm::kNewPasswordLimit);

View* AccountFlowForm::makePage(const QRectF& frame) {
    auto* page = new View(frame);
    page->setBackgroundColor(KQFlatSettings::flowPageBackground());
    return page;
}

// Returns the field, not the white row around it; the row is the field's superview. The frame is
// in the parent's coordinates, while the caption and field are placed within the row.
TextField* AccountFlowForm::addField(View* parent, const QRectF& frame, const QString& caption,
                                     const QString& placeholder) {
    auto* row = new View(frame);
    row->setBackgroundColor(Qt::white);
    parent->addSubview(row);

    auto* label = new Label(QRectF(kCaptionInset, 0, kCaptionWidth, frame.height()));
    label->setText(caption);
    label->setFont(KQFlatSettings::flowFieldFont());
    label->setTextColor(KQFlatSettings::flowFieldText());
    row->addSubview(label);

    // In a row 320 wide the field starts at 82 and is 226 wide, leaving the caption's inset free
    // on the right as well.
    const double left = kCaptionInset + kCaptionWidth;
    auto* field = new TextField(QRectF(left, 0, frame.width() - left - kCaptionInset, frame.height()));
    field->setPlaceholder(placeholder);
    field->setFont(KQFlatSettings::flowFieldFont());
    field->setTextColor(KQFlatSettings::flowFieldText());
    row->addSubview(field);
    return field;
}

Label* AccountFlowForm::addHint(View* parent, const QRectF& frame, const QString& text) {
    auto* hint = new Label(frame);
    hint->setText(text);
    hint->setFont(KQFlatSettings::flowHintFont());
    hint->setTextColor(KQFlatSettings::flowHintText());
    parent->addSubview(hint);
    return hint;
}

Button* AccountFlowForm::makeCodeButton(const QRectF& frame) {
    auto* button = new Button(frame);
    button->setBackgroundImage(Image::filled(KQFlatSettings::flowCodeButton()));
    button->setBackgroundImage(Image::filled(KQFlatSettings::flowCodeButtonDisabled()), Control::Disabled);
    button->setTitleColor(KQFlatSettings::flowCodeButtonTitle());
    // Same colour as when enabled: only the background tells the two states apart.
    button->setTitleColor(KQFlatSettings::flowCodeButtonTitle(), Control::Disabled);
    button->titleLabel()->setFont(KQFlatSettings::flowCodeButtonFont());
    button->setCornerRadius(5);
    button->setClipsToBounds(true);
    return button;
}

void AccountFlowForm::borderBackgrounds(const QList<View*>& backgrounds, double cornerRadius) {
    for (View* background : backgrounds) {
        background->setBorderWidth(1);
        background->setBorderColor(KQFlatSettings::flowFieldBorder());
        background->setCornerRadius(cornerRadius);
        background->setClipsToBounds(true);
    }
}

// Accepts null, so the result of signInStack can be passed straight in.
void AccountFlowForm::styleBar(NavigationController* stack) {
    if (!stack) {
        return;
    }
    NavigationBar* bar = stack->navigationBar();
    bar->setBarTintColor(KQFlatSettings::navigationBarTint());
    bar->setTintColor(KQFlatSettings::flowBarButtonTitle());
    bar->setTitleColor(KQFlatSettings::flowNavigationTitle());
    bar->setTitleFont(KQFlatSettings::navigationTitleFont());
}

BarButtonItem* AccountFlowForm::makeRightItem(const QString& title, QObject* target,
                                              std::function<void()> action) {
    auto* button = new Button;
    button->titleLabel()->setFont(KQFlatSettings::flowBarButtonFont());
    button->setTitleColor(KQFlatSettings::flowBarButtonTitle());
    button->setTitleColor(KQFlatSettings::flowBarButtonDisabledTitle(), Control::Disabled);
    button->setTitle(title);
    // Measures the title in the button's font, so both must be set before this call.
    fitRightItem(button);
    // The target is the connection's context: once it is destroyed the action no longer runs,
    // which protects whatever of the target the action captures.
    QObject::connect(button, &Control::touchUpInside, target, std::move(action));
    return new BarButtonItem(button);
}

void AccountFlowForm::setRightItemTitle(BarButtonItem* item, const QString& title) {
    // A null item, or one whose custom view is not a Button, is left as it is.
    if (auto* button = qobject_cast<Button*>(item ? item->customView() : nullptr)) {
        button->setTitle(title);
        fitRightItem(button);
    }
}

void AccountFlowForm::limitNewPassword(TextField* field) {
    // The callback captures nothing, so it does not depend on the screen that owns the field.
    LimitInput::limit(field, kNewPasswordLimit, LimitInput::PasteRule::RefuseWhole, {},
                      [] { prompt(kNewPasswordTooLongText); });
}

void AccountFlowForm::endEditing(View* root) {
    // Finds fields at any depth below root, but not root itself, and asks each to resign, so the
    // caller need not know which one is being edited.
    for (TextField* field : root->findChildren<TextField*>()) {
        field->resignFirstResponder();
    }
}

void AccountFlowForm::prompt(const QString& text, double seconds) {
    ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, seconds, text);
}

void AccountFlowForm::showWaiting() {
    ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::WaitingViewFull);
}

void AccountFlowForm::hideWaiting() {
    // Must name the same type that showWaiting shows.
    ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingViewFull);
}

// Gives the stack that holds the screen's tab bar controller, not the one the screen itself may
// sit in; null when there is no tab bar controller or it is in no stack. The screen must not be
// null.
NavigationController* AccountFlowForm::signInStack(ViewController* screen) {
    TabBarController* flow = screen->tabBarController();
    return flow ? flow->navigationController() : nullptr;
}
