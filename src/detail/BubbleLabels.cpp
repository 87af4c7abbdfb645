#include "detail/BubbleLabels.h"

#include "platform/ui/Label.h"

Label* BubbleLabels::make(const QFont& font, const QColor& color) {
    auto* label = new Label;
    label->setBackgroundColor(Qt::transparent);
    label->setFont(font);
    label->setTextColor(color);
    return label;
}

void BubbleLabels::placeEndingAt(Label* label, const QString& text, const QSizeF& size, double right,
                                 double top) {
    label->setText(text);
    label->setFrame(QRectF(QPointF(right - size.width(), top), size));
}
