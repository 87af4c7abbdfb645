#pragma once

#include <QPointF>
#include <QWidget>

// One finger on the screen, as the mouse stands in for it: where it is (in global
// coordinates) and when it got there.
struct Touch {
    QPointF globalPosition;
    qint64 timestamp = 0;

    QPointF locationIn(const QWidget* widget) const {
        return widget ? widget->mapFromGlobal(globalPosition) : globalPosition;
    }
};
