#include "platform/ui/TableIndexBar.h"

#include "platform/ui/Font.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double kLineHeight = 16;

} // namespace

TableIndexBar::TableIndexBar() { setHidden(true); }

void TableIndexBar::setTitles(const QStringList& titles) {
    titles_ = titles;
    setHidden(titles.isEmpty());
    update();
}

void TableIndexBar::setTextColor(const QColor& color) {
    textColor_ = color;
    update();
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
    report(touch);
}

void TableIndexBar::touchesMoved(const Touch& touch) { report(touch); }

void TableIndexBar::touchesEnded(const Touch&) {
    lastReported_ = -1;
    Q_EMIT touchesDidEnd();
}

void TableIndexBar::touchesCancelled() {
    lastReported_ = -1;
    Q_EMIT touchesDidEnd();
}

void TableIndexBar::draw(QPainter& painter) {
    painter.setFont(Font::boldSystemFontOfSize(11));
    painter.setPen(textColor_);
    const double top = firstLineTop();
    for (int index = 0; index < titles_.size(); ++index) {
        painter.drawText(QRectF(0, top + index * lineHeight(), bounds().width(), lineHeight()), Qt::AlignCenter,
                         titles_.at(index));
    }
}

double TableIndexBar::lineHeight() const {
    if (titles_.isEmpty()) {
        return kLineHeight;
    }
    return std::min(kLineHeight, bounds().height() / double(titles_.size()));
}

double TableIndexBar::firstLineTop() const { return (bounds().height() - lineHeight() * titles_.size()) / 2; }

void TableIndexBar::report(const Touch& touch) {
    const int index = titleIndexAt(touch.locationIn(this).y());
    if (index >= 0 && index != lastReported_) {
        lastReported_ = index;
        Q_EMIT titleTouched(index, titles_.at(index));
    }
}
