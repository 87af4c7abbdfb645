#include "platform/ui/LoadingIndicatorView.h"

#include <QPainter>

#include <cmath>

namespace {

// About thirty frames a second while turning.
constexpr int kFrameMilliseconds = 33;

double sideFor(LoadingIndicatorView::Style style) {
    switch (style) {
    case LoadingIndicatorView::Style::Small:
        return 30;
    case LoadingIndicatorView::Style::Normal:
        return 40;
    case LoadingIndicatorView::Style::Large:
        return 60;
    }
    return 30;
}

} // namespace

LoadingIndicatorView::LoadingIndicatorView(Style style)
    : View(QRectF(0, 0, sideFor(style), sideFor(style))), style_(style) {
    setUserInteractionEnabled(false);
    setBackgroundColor(Qt::transparent);
    connect(&repaint_, &QTimer::timeout, this, [this] { update(); });
}

void LoadingIndicatorView::setStyle(Style style) {
    style_ = style;
    setFrame(QRectF(frame().topLeft(), QSizeF(sideFor(style), sideFor(style))));
    update();
}

Image LoadingIndicatorView::backgroundImage(Style style) const { return pictures(style).background; }

void LoadingIndicatorView::setBackgroundImage(const Image& image, Style style) {
    pictures(style).background = image;
    if (style == style_) {
        update();
    }
}

Image LoadingIndicatorView::spinnerImage(Style style) const { return pictures(style).spinner; }

void LoadingIndicatorView::setSpinnerImage(const Image& image, Style style) {
    pictures(style).spinner = image;
    if (style == style_) {
        update();
    }
}

void LoadingIndicatorView::setSecondsPerTurn(double seconds) {
    if (seconds > 0) {
        secondsPerTurn_ = seconds;
    }
}

void LoadingIndicatorView::startAnimating() {
    if (animating_) {
        return;
    }
    animating_ = true;
    turning_.start();
    repaint_.start(kFrameMilliseconds);
    update();
}

void LoadingIndicatorView::stopAnimating() {
    if (!animating_) {
        return;
    }
    animating_ = false;
    repaint_.stop();
    update();
}

double LoadingIndicatorView::angle() const {
    const double turns = double(turning_.elapsed()) / (secondsPerTurn_ * 1000.0);
    return (turns - std::floor(turns)) * 360.0;
}

void LoadingIndicatorView::draw(QPainter& painter) {
    const QRectF area = bounds();
    const Pictures& shown = pictures(style_);
    shown.background.draw(painter, area);
    if (!animating_ || shown.spinner.isNull()) {
        return;
    }
    painter.save();
    painter.translate(area.center());
    painter.rotate(angle());
    painter.translate(-area.center());
    shown.spinner.draw(painter, area);
    painter.restore();
}
