#include "platform/ui/Label.h"

#include "platform/ui/Font.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

Label::Label(const QRectF& frame) : View(frame), font_(Font::systemFontOfSize(Font::StandardSize)) {
    setUserInteractionEnabled(false);
}

Label* Label::styled(const QFont& font, const QColor& color, const QString& text) {
    auto* label = new Label;
    label->setFont(font);
    label->setTextColor(color);
    label->setText(text);
    return label;
}

void Label::setText(const QString& text) {
    text_ = text;
    contentDidChange();
}

void Label::setFont(const QFont& font) {
    font_ = font;
    contentDidChange();
}

void Label::setTextColor(const QColor& color) {
    textColor_ = color;
    update();
}

void Label::setHighlightedTextColor(const QColor& color) {
    highlightedTextColor_ = color;
    update();
}

void Label::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    update();
}

void Label::setTextAlignment(Qt::Alignment alignment) {
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void Label::setNumberOfLines(int lines) {
    numberOfLines_ = std::max(0, lines);
    update();
}

void Label::setShadowColor(const QColor& color) {
    shadowColor_ = color;
    update();
}

void Label::setShadowOffset(const QPointF& offset) {
    shadowOffset_ = offset;
    update();
}

void Label::contentDidChange() {
    update();
    // A superview that sizes itself around the text (a button) lays out again.
    if (View* parent = superview()) {
        parent->setNeedsLayout();
    }
}

QSizeF Label::sizeThatFits(const QSizeF& size) const {
    const QFontMetricsF metrics(font_);
    if (numberOfLines_ == 1) {
        return QSizeF(std::ceil(metrics.horizontalAdvance(text_)), std::ceil(metrics.height()));
    }
    const double width = size.width() > 0 ? size.width() : 1e6;
    QRectF needed = metrics.boundingRect(QRectF(0, 0, width, 1e6), int(Qt::TextWordWrap), text_);
    double height = needed.height();
    if (numberOfLines_ > 1) {
        height = std::min(height, numberOfLines_ * metrics.lineSpacing());
    }
    return QSizeF(std::ceil(needed.width()), std::ceil(height));
}

void Label::draw(QPainter& painter) {
    if (text_.isEmpty()) {
        return;
    }
    painter.setFont(font_);
    const QRectF area = bounds();
    const QString shown = shownText(area.width());
    if (shadowColor_.isValid() && shadowColor_.alpha() > 0) {
        painter.setPen(shadowColor_);
        painter.drawText(area.translated(shadowOffset_), textFlags(), shown);
    }
    const QColor color = highlighted_ && highlightedTextColor_.isValid() ? highlightedTextColor_ : textColor_;
    painter.setPen(color);
    painter.drawText(area, textFlags(), shown);
}

QString Label::shownText(double width) const {
    const QFontMetricsF metrics(font_);
    if (numberOfLines_ == 1) {
        return metrics.elidedText(QString(text_).replace(QLatin1Char('\n'), QLatin1Char(' ')), Qt::ElideRight,
                                  width);
    }
    if (numberOfLines_ == 0) {
        return text_;
    }
    // Keep the lines that fit and cut the last kept one.
    QString kept;
    QString rest = text_;
    for (int line = 0; line < numberOfLines_ && !rest.isEmpty(); ++line) {
        if (line == numberOfLines_ - 1) {
            kept += metrics.elidedText(rest.simplified(), Qt::ElideRight, width);
            break;
        }
        int taken = 0;
        while (taken < rest.size() && rest.at(taken) != QLatin1Char('\n') &&
               metrics.horizontalAdvance(rest.left(taken + 1)) <= width) {
            ++taken;
        }
        taken = std::max(taken, 1);
        kept += rest.left(taken) + QLatin1Char('\n');
        rest = rest.mid(taken);
        if (rest.startsWith(QLatin1Char('\n'))) {
            rest = rest.mid(1);
        }
    }
    return kept.trimmed();
}

int Label::textFlags() const {
    int flags = int(alignment_) | int(Qt::AlignVCenter);
    if (numberOfLines_ != 1) {
        flags |= int(Qt::TextWordWrap);
    }
    return flags;
}
