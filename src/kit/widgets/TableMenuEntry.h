#pragma once

#include <QColor>
#include <QString>

// One button of a swipe menu: its background colour ("bccolor"), its text ("title") and the
// colour of that text ("textcolor").
struct TableMenuEntry {
    QColor bccolor;
    QString title;
    QColor textcolor;
};
