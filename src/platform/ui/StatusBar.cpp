#include "platform/ui/StatusBar.h"

#include "platform/ui/Font.h"

#include <QPainter>

StatusBar::StatusBar() { setUserInteractionEnabled(false); }

void StatusBar::setStyle(Style style) {
    style_ = style;
    update();
}

void StatusBar::draw(QPainter& painter) {
    const QColor ink = style_ == Style::LightContent ? QColor(Qt::white) : QColor(Qt::black);
    const QRectF area = bounds();
    painter.setPen(ink);
    painter.setFont(Font::boldSystemFontOfSize(12));
    painter.drawText(area, Qt::AlignCenter, QStringLiteral("9:41"));
    // Signal strength: five dots, the last one empty.
    for (int dot = 0; dot < 5; ++dot) {
        const QRectF circle(6 + dot * 7, area.center().y() - 3, 5.5, 5.5);
        painter.setBrush(dot < 4 ? ink : QColor(Qt::transparent));
        painter.drawEllipse(circle);
    }
    // Battery: an outline with a full bar and a small cap.
    const QRectF battery(area.right() - 32, area.center().y() - 4.5, 23, 9.5);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(battery, 2, 2);
    painter.setBrush(ink);
    painter.drawRoundedRect(battery.adjusted(2, 2, -2, -2), 1, 1);
    painter.drawRect(QRectF(battery.right() + 1, battery.center().y() - 2, 1.5, 4));
}
