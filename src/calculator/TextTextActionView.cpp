/*
 * Extends the tappable row with a right-aligned value and, for type 3, a switch at the right edge.
 * Two actions can leave such a row under separate names, the inherited one for a tap and another
 * for the switch, both with the row as sender.
 */
#include "calculator/TextTextActionView.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"

TextTextActionView::TextTextActionView(int type) : type_(type) {
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    // The base made this label 280 points wide; the narrower frame leaves room for the value.
    textLabel_->setFrame(QRectF(15, 0, 130, frame().height()));
    const double right = rowWidth() - rightMargin();
    if (type_ == 3) {
        switchBtn_ = new Switch(QPointF(right - 50, 10));
        addSubview(switchBtn_);
        connect(switchBtn_, &Control::valueChanged, this,
                [this] { send(switchValueChangeActionName_, this); });
        // The value keeps clear of the 50 points given to the switch plus a gap of 10. With the
        // right edge at 300, the switch starts at 250 and the value runs from 90 to 240.
        selectedTextLabel_ =
            addLabel(QRectF(right - 60 - 150, 0, 150, frame().height()), style.textTextAcitonSelFont(),
                     style.textTextAcitonSelTextNCanEditColor(), Qt::AlignRight | Qt::AlignVCenter);
    } else {
        selectedTextLabel_ =
            addLabel(QRectF(right - 210, 0, 210, frame().height()), style.textTextAcitonSelFont(),
                     style.textTextAcitonSelTextNCanEditColor(), Qt::AlignRight | Qt::AlignVCenter);
    }
}

void TextTextActionView::updateSelectedText(const QString& text) {
    selectedTextLabel_->setText(text);
}

void TextTextActionView::setIsCanChoose(bool canChoose) {
    isCanChoose_ = canChoose;
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    selectedTextLabel_->setTextColor(canChoose ? style.textTextAcitonSelTextYCanEditColor()
                                               : style.textTextAcitonSelTextNCanEditColor());
}

void TextTextActionView::updateOn(bool on) {
    // Rows of other types have no switch, and the call does nothing for them.
    if (switchBtn_) {
        switchBtn_->setOn(on);
    }
}
