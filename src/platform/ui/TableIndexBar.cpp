#include "platform/ui/TableIndexBar.h"

#include "platform/ui/Font.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double kLineHeight = 16;

} // namespace

TableIndexBar::TableIndexBar() {
    setHidden(true);
}

void TableIndexBar::setTitles(const QStringList& titles) {
    titles_ = titles;
    selectedIndex_ = -1;
    setHidden(titles.isEmpty());
    update();
}

void TableIndexBar::setTextColor(const QColor& color) {
    textColor_ = color;
    update();
}

void TableIndexBar::setBarWidth(double width) {
    barWidth_ = width;
    update();
}

void TableIndexBar::setBarBackgroundWidth(double width) {
    barBackgroundWidth_ = width;
    update();
}

void TableIndexBar::setBarBackgroundColor(const QColor& color) {
    barBackgroundColor_ = color;
    update();
}

void TableIndexBar::setTextOffset(double offset) {
    textOffset_ = offset;
    update();
}

void TableIndexBar::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (!enabled) {
        lastReported_ = -1;
    }
}

int TableIndexBar::titleIndexAt(double y) const {
    if (titles_.isEmpty()) {
        return -1;
    }
    const int index = int(std::floor((y - firstLineTop()) / lineHeight()));
    return std::clamp(index, 0, int(titles_.size()) - 1);
}

void TableIndexBar::touchesBegan(const Touch& touch) {
    lastReported_ = -1;
    touching_ = touchEnabled_;
    report(touch);
}

void TableIndexBar::touchesMoved(const Touch& touch) {
    report(touch);
}

void TableIndexBar::touchesEnded(const Touch&) {
    endTouches();
}

void TableIndexBar::touchesCancelled() {
    endTouches();
}

void TableIndexBar::endTouches() {
    lastReported_ = -1;
    if (std::exchange(touching_, false)) {
        Q_EMIT touchesDidEnd();
    }
}

void TableIndexBar::draw(QPainter& painter) {
    if (barBackgroundWidth_ > 0 && barBackgroundColor_.alpha() > 0) {
        painter.fillRect(
            QRectF(bounds().width() - barBackgroundWidth_, 0, barBackgroundWidth_, bounds().height()),
            barBackgroundColor_);
    }
    painter.setFont(Font::boldSystemFontOfSize(11));
    painter.setPen(textColor_);
    const double top = firstLineTop();
    const double column = barWidth_ > 0 ? barWidth_ : bounds().width();
    for (int index = 0; index < titles_.size(); ++index) {
        painter.drawText(QRectF(textOffset_, top + index * lineHeight(), column, lineHeight()),
                         Qt::AlignCenter, titles_.at(index));
    }
}

double TableIndexBar::lineHeight() const {
    if (titles_.isEmpty()) {
        return kLineHeight;
    }
    return std::min(kLineHeight, bounds().height() / double(titles_.size()));
}

double TableIndexBar::firstLineTop() const {
    return (bounds().height() - lineHeight() * titles_.size()) / 2;
}

void TableIndexBar::report(const Touch& touch) {
    if (!touching_) {
        return;
    }
    const int index = titleIndexAt(touch.locationIn(this).y());
    if (index >= 0 && index != lastReported_) {
        lastReported_ = index;
        selectedIndex_ = index;
        Q_EMIT titleTouched(index, titles_.at(index));
    }
}
