/*
 * Lays out a row of tagged buttons and moves the selected look between them. titles() replaces the
 * whole row; a tap then goes through buttonPressed(), which asks the delegate, repaints through
 * setSelectedIndex() and runs the callback last. Calling setSelectedIndex() from code takes only
 * the repaint step, so neither delegate nor callback hears of it.
 */
#include "kit/widgets/KQSegmentedButton.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "kit/style/KQFlatSettings.h"

namespace {

constexpr int kFirstTag = 1000;

} // namespace

void KQSegmentedButton::titles(const QStringList& titles, int style, ActionHandler actionHandler) {
    // The old index belongs to buttons about to be deleted, so a rebuilt row starts with nothing
    // selected.
    selectedIndex_ = -1;
    qDeleteAll(buttons_);
    buttons_.clear();
    loadStyle(style);
    // The floor of 1 avoids a division by zero for an empty list. Three titles in a frame 300 wide
    // give widths of 100 at 0, 100 and 200.
    const double width = frame().width() / std::max<qsizetype>(1, titles.size());
    const QFont font = titleFont_.value_or(KQFlatSettings::segmentFont());
    for (int index = 0; index < titles.size(); ++index) {
        auto* button = new Button(QRectF(index * width, 0, width, frame().height()));
        // buttonPressed() subtracts the same base to get the index back: tag 1002 is button 2.
        button->setTag(kFirstTag + index);
        button->setBorderWidth(0.5);
        button->setBorderColor(buttonborderColor_);
        button->setClipsToBounds(true);
        button->setBackgroundImage(Image::filled(buttonBackgroundColorForStateNormal_));
        button->setBackgroundImage(Image::filled(buttonBackgroundColorForStateHighlighted_), Control::Highlighted);
        button->setTitle(titles.at(index));
        button->setTitleColor(buttonTextColorForStateNormal_);
        button->titleLabel()->setFont(font);
        connect(button, &Control::touchUpInside, this, [this, button] { buttonPressed(button); });
        addSubview(button);
        buttons_.append(button);
    }
    setCornerRadius(5);
    setBorderWidth(1);
    setBorderColor(buttonborderColor_);
    setClipsToBounds(true);
    buttonPressActionHandler_ = std::move(actionHandler);
}

void KQSegmentedButton::setSelectedIndex(qint64 index) {
    if (index < 0 || index >= buttons_.size()) {
        return;
    }
    selectedIndex_ = index;
    // Repainting the whole row clears the previous mark without having to remember which button
    // had it.
    for (int each = 0; each < buttons_.size(); ++each) {
        const bool selected = each == index;
        Button* button = buttons_.at(each);
        button->setBackgroundImage(Image::filled(selected ? buttonBackgroundColorForStateSelected_
                                                          : buttonBackgroundColorForStateNormal_));
        button->setTitleColor(selected ? buttonTextColorForStateSelected_ : buttonTextColorForStateNormal_);
    }
}

void KQSegmentedButton::setTitle(const QString& title, qint64 forIndex) {
    if (forIndex >= 0 && forIndex < buttons_.size()) {
        buttons_.at(forIndex)->setTitle(title);
    }
}

void KQSegmentedButton::loadStyle(int) {
    buttonBackgroundColorForStateNormal_ = Qt::white;
    buttonBackgroundColorForStateSelected_ = KQFlatSettings::segmentSelected();
    buttonBackgroundColorForStateHighlighted_ = KQFlatSettings::segmentSelected();
    buttonborderColor_ = KQFlatSettings::segmentBorder();
    buttonTextColorForStateNormal_ = KQFlatSettings::segmentTitle();
    buttonTextColorForStateSelected_ = Qt::white;
}

void KQSegmentedButton::buttonPressed(Button* button) {
    const qint64 index = button->tag() - kFirstTag;
    // The delegate is asked before anything changes; with no delegate the press goes ahead.
    if (KQSegmentedButtonDelegate* delegate = delegate_.get(); delegate && !delegate->buttonPressed(index, button)) {
        return;
    }
    // Selecting first lets the callback read the new selectedIndex(). Tapping the button already
    // selected runs the callback again.
    setSelectedIndex(index);
    if (buttonPressActionHandler_) {
        buttonPressActionHandler_(buttons_.indexOf(button));
    }
}
