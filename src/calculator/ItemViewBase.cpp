/*
 * Builds the common frame of the rows: a button with a full-size layer on top, on which derived
 * views put their labels through addLabel. Actions leave through send, which looks up the weakly
 * held event target at that moment. Widths come from the application width, not from a superview.
 */
#include "calculator/ItemViewBase.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "util/System.h"

ItemViewBase::ItemViewBase(double height)
    : Button(QRectF(0, 0, rowWidth(), height)), contentLayer_(new View(QRectF(0, 0, rowWidth(), height))) {
    setAdjustsImageWhenHighlighted(false);
    contentLayer_->setUserInteractionEnabled(false);
    contentLayer_->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    addSubview(contentLayer_);
}

void ItemViewBase::send(const QString& action, QObject* sender) {
    if (ItemViewEventTarget* target = eventDelegate(); target && !action.isEmpty()) {
        target->performAction(action, sender);
    }
}

double ItemViewBase::rowWidth() {
    return System::getApplicationWidth();
}

double ItemViewBase::rightMargin() {
    return double(KQFlatSettings::sharedInstance().caculaterRightMargin());
}

Label* ItemViewBase::addLabel(const QRectF& frame, const QFont& font, const QColor& color,
                              Qt::Alignment alignment) {
    auto* label = new Label(frame);
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    contentLayer_->addSubview(label);
    return label;
}

// Uses the size of the icon's current image, so the image has to be set first. In a row 50 high, a
// 20-point icon with a drop of 2 gets y = (50 - 20) / 2 + 2 = 17.
void ItemViewBase::placeIcon(ImageView* icon, double drop) const {
    const QSizeF size = icon->image().size();
    icon->setFrame(QRectF(rowWidth() - 10 - size.width(), (frame().height() - size.height()) / 2 + drop,
                          size.width(), size.height()));
}
