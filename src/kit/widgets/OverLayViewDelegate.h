#pragma once

#include "platform/ui/Touch.h"

#include <QPointF>

class OverLayView;
class View;

// Decides who takes a touch that lands on an overlay: the overlay itself, or a view beneath.
class OverLayViewDelegate {
public:
    virtual ~OverLayViewDelegate() = default;

    // `point` is in the overlay's coordinates.
    virtual View* overLayView(OverLayView* overLayView, const QPointF& didHitPoint, const Touch& withEvent) = 0;
};
