#pragma once

#include <QColor>
#include <QString>

// A button behind a swipe-button row: its title, shown in white, on its colour.
struct SwipeButton {
    QString title;
    QColor color;
};
