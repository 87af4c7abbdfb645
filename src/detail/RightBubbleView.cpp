#include "detail/RightBubbleView.h"

#include "detail/TimelineMeasure.h"
#include "detail/YellowNoticeMark.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

void RightBubbleView::allocBubble() {
    backButton_ = new Button;
    backButton_->setCornerRadius(5);
    backButton_->setClipsToBounds(true);
    errorNoticeMark_ = new YellowNoticeMark(this);
    errorNotice_ = errorNoticeMark_->button();
}

void RightBubbleView::addBubbleSubviews(std::initializer_list<Label*> labels) {
    for (Label* label : labels) {
        backButton_->addSubview(label);
    }
    addSubview(backButton_);
    addSubview(errorNotice_);
}

void RightBubbleView::placeBubble(const QSizeF& size, const QColor& color) {
    setFrame(QRectF(TimelineMeasure::screenWidth() - 20 - size.width() - 8, 5, size.width(), size.height()));
    setBackgroundColor(color);
    setCornerRadius(5);
    setClipsToBounds(false);
}

void RightBubbleView::placeErrorMark(bool noUploaded) {
    errorNoticeMark_->place(noUploaded, -5, bounds().height());
}
