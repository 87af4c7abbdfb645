#include "platform/ui/ActivityIndicatorView.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int kSpokes = 12;
constexpr int kStepMilliseconds = 80;

double sideFor(ActivityIndicatorView::Style style) {
    return style == ActivityIndicatorView::Style::WhiteLarge ? 37 : 20;
}

// The grey style's spokes are the only use of this grey.
QColor colorFor(ActivityIndicatorView::Style style) {
    return style == ActivityIndicatorView::Style::Gray ? QColor(128, 128, 128) : QColor(Qt::white);
}

} // namespace

ActivityIndicatorView::ActivityIndicatorView(Style style)
    : View(QRectF(0, 0, sideFor(style), sideFor(style))), style_(style), color_(colorFor(style)) {
    setUserInteractionEnabled(false);
    setHidden(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        phase_ = (phase_ + 1) % kSpokes;
        update();
    });
}

void ActivityIndicatorView::setStyle(Style style) {
    style_ = style;
    color_ = colorFor(style);
    update();
}

void ActivityIndicatorView::setColor(const QColor& color) {
    color_ = color;
    update();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    setHidden(hides && !animating_);
}

void ActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
    timer_.start(kStepMilliseconds);
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    timer_.stop();
    setHidden(hidesWhenStopped_);
}

QSizeF ActivityIndicatorView::sizeThatFits(const QSizeF&) const { return QSizeF(sideFor(style_), sideFor(style_)); }

void ActivityIndicatorView::draw(QPainter& painter) {
    const QRectF area = bounds();
    const double radius = std::min(area.width(), area.height()) / 2;
    const double thickness = std::max(1.5, radius / 5);
    painter.translate(area.center());
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        const int age = (phase_ - spoke + kSpokes) % kSpokes;
        QColor color = color_;
        color.setAlphaF(float(color_.alphaF() * (1.0 - 0.75 * age / double(kSpokes - 1))));
        painter.setPen(QPen(color, thickness, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius + thickness / 2));
        painter.rotate(360.0 / kSpokes);
    }
}
