/*
 * Shows a label on the left and an amount that ends at the right margin or, for type 3, before a
 * switch. The amount's frame is recomputed whenever its text changes, because without a switch it
 * is as wide as the text. Derived rows call restyle after this constructor to replace the look.
 */
#include "calculator/TextTextView.h"

#include "calculator/ItemViewManager.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"

TextTextView::TextTextView(int type)
    : ItemViewBase(ItemViewManager::heightOfItem(ItemViewTypeTextText)), type_(type) {
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    setBackgroundColor(style.textTextBackColor());
    preLabel_ = addLabel(QRectF(15, 0, 200, frame().height()), style.textTextPreLabelFont(),
                         style.textTextPreLabelTextColor());
    // The frame stays empty until placeTail runs at the end, when it is settled whether a switch
    // takes part of the width.
    tailLabel_ = addLabel(QRectF(), style.textTextTailLabelFont(), style.textTextTailLabelTextColor(),
                          Qt::AlignRight | Qt::AlignVCenter);
    if (type_ == 3) {
        switchBtn_ = new Switch(QPointF(rowWidth() - rightMargin() - 50, 10));
        addSubview(switchBtn_);
        connect(switchBtn_, &Control::valueChanged, this, [this] { send(actionName_, this); });
    } else {
        // A row without a switch has nothing to press.
        setUserInteractionEnabled(false);
    }
    placeTail();
}

void TextTextView::updatePreText(const QString& text) {
    preLabel_->setText(text);
}

void TextTextView::updateTailText(const QString& text) {
    tailLabel_->setText(text);
    placeTail();
}

void TextTextView::updateOn(bool on) {
    if (switchBtn_) {
        switchBtn_->setOn(on);
    }
}

void TextTextView::restyle(const QColor& background, const QFont& preFont, const QColor& preColor,
                           const QFont& tailFont, const QColor& tailColor) {
    setBackgroundColor(background);
    preLabel_->setFont(preFont);
    preLabel_->setTextColor(preColor);
    tailLabel_->setFont(tailFont);
    tailLabel_->setTextColor(tailColor);
    // This fixed width holds until the next updateTailText, which measures the text again in the
    // new font.
    tailLabel_->setFrame(QRectF(rowWidth() - rightMargin() - 200, 0, 200, frame().height()));
}

void TextTextView::placeTail() {
    const double right = rowWidth() - rightMargin();
    if (switchBtn_) {
        tailLabel_->setFrame(QRectF(right - 60 - 150, 0, 150, frame().height()));
        return;
    }
    // A text measuring 60 points gets a frame of 80 that ends at the right margin.
    const double textWidth = tailLabel_->sizeThatFits(QSizeF()).width() + 20;
    tailLabel_->setFrame(QRectF(right - textWidth, 0, textWidth, frame().height()));
}
