#include "platform/ui/ChoiceOverlay.h"

#include "platform/foundation/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/SystemColor.h"

const QColor ChoiceOverlay::ButtonTextColor = SystemColor::systemBlue();
const QColor ChoiceOverlay::SeparatorColor(219, 219, 223);
const QColor ChoiceOverlay::PanelColor = SystemColor::barBackground();

QString ChoiceOverlay::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < titles_.size() ? titles_.at(index) : QString();
}

Button* ChoiceOverlay::buttonAtIndex(int index) const {
    return index >= 0 && index < buttons_.size() ? buttons_.at(index) : nullptr;
}

void ChoiceOverlay::dismissWithClickedButtonIndex(int index, bool animated) {
    const int reported = index >= 0 && index < titles_.size() ? index : -1;
    dismiss(animated, guarded(this, [this, reported] { Q_EMIT didDismissWithButtonIndex(reported); }));
}

View* ChoiceOverlay::addSeparator(View* parent) {
    auto* separator = new View;
    separator->setBackgroundColor(SeparatorColor);
    parent->addSubview(separator);
    return separator;
}

int ChoiceOverlay::addTitle(const QString& title) {
    titles_.append(title);
    return int(titles_.size()) - 1;
}

void ChoiceOverlay::makeButtons(const std::function<void(Button*, int)>& style) {
    if (!buttons_.isEmpty()) {
        return;
    }
    for (int index = 0; index < titles_.size(); ++index) {
        auto* button = new Button;
        button->setTitle(titles_.at(index));
        button->setTitleColor(ButtonTextColor);
        // The pressed grey of a choice button; no other control uses it.
        button->setBackgroundImage(Image::filled(QColor(230, 230, 230)), Control::Highlighted);
        style(button, index);
        connect(button, &Control::touchUpInside, this, [this, index] {
            if (isDismissing()) {
                return;
            }
            Q_EMIT clickedButtonAtIndex(index);
            dismissWithClickedButtonIndex(index, true);
        });
        buttons_.append(button);
    }
}
