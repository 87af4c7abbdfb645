#include "platform/ui/Switch.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kOnColor(76, 217, 100);
const QColor kOffColor(229, 229, 229);

} // namespace

Switch::Switch(const QPointF& origin) : Control(QRectF(origin, QSizeF(Width, Height))) {
    connect(this, &Control::touchUpInside, this, [this] {
        setOn(!on_);
        Q_EMIT valueChanged();
    });
}

void Switch::setOn(bool on) {
    on_ = on;
    update();
}

QSizeF Switch::sizeThatFits(const QSizeF&) const {
    return {Width, Height};
}

void Switch::draw(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track(0.5, 0.5, Width - 1, Height - 1);
    QPainterPath shape;
    shape.addRoundedRect(track, track.height() / 2, track.height() / 2);
    painter.fillPath(shape, on_ ? kOnColor : QColor(Qt::white));
    painter.setPen(QPen(on_ ? kOnColor : kOffColor, 1.5));
    painter.drawPath(shape);
    const double knob = Height - 4;
    const QRectF knobRect(on_ ? Width - 2 - knob : 2, 2, knob, knob);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knobRect);
}
