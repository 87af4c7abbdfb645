#pragma once

#include "platform/ui/View.h"

#include <QFont>

// Text on one line (cut with "..." when too long) or on several lines, vertically centred.
// A label lets touches through, like a picture does.
class Label : public View {
    Q_OBJECT
public:
    explicit Label(const QRectF& frame = QRectF());
    // A label without a frame yet, in `font` and `color`, saying `text`.
    static Label* styled(const QFont& font, const QColor& color, const QString& text = QString());

    QString text() const { return text_; }
    void setText(const QString& text);
    QFont font() const { return font_; }
    void setFont(const QFont& font);
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& color);
    QColor highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(const QColor& color);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    Qt::Alignment textAlignment() const { return alignment_; }
    void setTextAlignment(Qt::Alignment alignment);
    // 1 by default; 0 for as many lines as the text needs.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    QColor shadowColor() const { return shadowColor_; }
    void setShadowColor(const QColor& color);
    QPointF shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(const QPointF& offset);

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void draw(QPainter& painter) override;

private:
    void contentDidChange();
    QString shownText(double width) const;
    int textFlags() const;

    QString text_;
    QFont font_;
    QColor textColor_ = Qt::black;
    QColor highlightedTextColor_;
    bool highlighted_ = false;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    int numberOfLines_ = 1;
    QColor shadowColor_;
    QPointF shadowOffset_{0, -1};
};
