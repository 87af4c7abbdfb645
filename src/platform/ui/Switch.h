#pragma once

#include "platform/ui/Control.h"

// An on/off switch, 51 by 31 points whatever frame it is given: a rounded track, green when
// on, with a round knob. A tap flips it and emits valueChanged; setting it in code does not.
class Switch : public Control {
    Q_OBJECT
public:
    static constexpr double Width = 51;
    static constexpr double Height = 31;

    explicit Switch(const QPointF& origin = QPointF());

    bool isOn() const { return on_; }
    void setOn(bool on);

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void draw(QPainter& painter) override;

private:
    bool on_ = false;
};
