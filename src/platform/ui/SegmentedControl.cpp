#include "platform/ui/SegmentedControl.h"

#include "platform/ui/Font.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kCornerRadius = 4;
constexpr double kDisabledTitleAlpha = 0.35;

} // namespace

SegmentedControl::SegmentedControl(const QStringList& titles, const QRectF& frame)
    : Control(frame), titles_(titles), font_(Font::systemFontOfSize(Font::SmallSize)) {}

QString SegmentedControl::titleForSegment(int index) const {
    return index >= 0 && index < titles_.size() ? titles_.at(index) : QString();
}

void SegmentedControl::setTitleForSegment(const QString& title, int index) {
    if (index >= 0 && index < titles_.size()) {
        titles_[index] = title;
        update();
    }
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    if (index != NoSegment && (index < 0 || index >= titles_.size())) {
        return;
    }
    selected_ = index;
    update();
}

void SegmentedControl::setTintColor(const QColor& color) {
    tint_ = color;
    update();
}

void SegmentedControl::setFont(const QFont& font) {
    font_ = font;
    update();
}

bool SegmentedControl::isEnabledForSegment(int index) const {
    return index >= 0 && index < titles_.size() && !disabled_.contains(index);
}

void SegmentedControl::setEnabledForSegment(bool enabled, int index) {
    if (index < 0 || index >= titles_.size()) {
        return;
    }
    if (enabled) {
        disabled_.remove(index);
    } else {
        disabled_.insert(index);
    }
    update();
}

int SegmentedControl::segmentAt(const QPointF& point) const {
    for (int index = 0; index < titles_.size(); ++index) {
        if (segmentRect(index).contains(point)) {
            return index;
        }
    }
    return NoSegment;
}

void SegmentedControl::touchesEnded(const Touch& touch) {
    const int tapped = segmentAt(touch.locationIn(this));
    Control::touchesEnded(touch);
    if (isEnabled() && isEnabledForSegment(tapped) && tapped != selected_) {
        setSelectedSegmentIndex(tapped);
        Q_EMIT valueChanged();
    }
}

void SegmentedControl::draw(QPainter& painter) {
    const QRectF outline = bounds().adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(outline, kCornerRadius, kCornerRadius);
    painter.setFont(font_);
    for (int index = 0; index < titles_.size(); ++index) {
        const QRectF segment = segmentRect(index);
        if (index == selected_) {
            QPainterPath cell;
            cell.addRect(segment);
            painter.fillPath(shape.intersected(cell), tint_);
        }
        QColor title = index == selected_ ? QColor(Qt::white) : tint_;
        if (disabled_.contains(index)) {
            title.setAlphaF(kDisabledTitleAlpha);
        }
        painter.setPen(title);
        painter.drawText(segment, Qt::AlignCenter, titles_.at(index));
        if (index > 0) {
            painter.setPen(QPen(tint_, 1));
            painter.drawLine(QPointF(segment.left(), outline.top()), QPointF(segment.left(), outline.bottom()));
        }
    }
    painter.setPen(QPen(tint_, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

QRectF SegmentedControl::segmentRect(int index) const {
    const double width = titles_.isEmpty() ? 0 : bounds().width() / double(titles_.size());
    return QRectF(width * index, 0, width, bounds().height());
}
