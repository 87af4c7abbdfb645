/*
 * Draws a key as one touchable button with two inert buttons inside it for its texts. The outer
 * key tracks the finger, and its state changes are copied to both inner buttons so that their
 * title colours follow the press.
 */
#include "calculator/NumberBtn.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Label.h"

namespace {

Button* line(const QRectF& frame, const QFont& font) {
    auto* button = new Button(frame);
    button->titleLabel()->setFont(font);
    button->setTitleColor(Qt::black);
    button->setTitleColor(Qt::white, Control::Highlighted);
    // The key takes the touches; its lines only draw.
    button->setUserInteractionEnabled(false);
    return button;
}

} // namespace

NumberBtn::NumberBtn(const QRectF& frame)
    : Button(frame), contentA_(line(QRectF(0, 0, 105, 40), KQFlatSettings::light17())),
      contentB_(line(QRectF(0, 37, 105, 10), KQFlatSettings::sharedInstance().lbMiddleFont())) {
    setBackgroundColor(Qt::white);
    setBackgroundImage(Image::filled(KQFlatSettings::separatorGrey()), Highlighted);
    addSubview(contentA_);
    addSubview(contentB_);
}

void NumberBtn::updateContentA(const QString& text) {
    textContentA_ = text;
    contentA_->setTitle(text);
}

void NumberBtn::updateContentB(const QString& text) {
    textContentB_ = text;
    contentB_->setTitle(text);
}

void NumberBtn::stateDidChange() {
    Button::stateDidChange();
    // The lines take no touches, so without this copy they would keep their black titles on the
    // pressed background.
    contentA_->setHighlighted(isHighlighted());
    contentB_->setHighlighted(isHighlighted());
}
