#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// The one measure of the timeline's texts, with no widget: every record view sizes its
// labels, its bubble and so its row from these, so a row's height is known before any of its
// views exist.
class TimelineMeasure {
public:
    // The size `text` takes in `font`, wrapped at words (a word longer than a line is broken
    // anywhere) within `box`'s width, keeping the whole lines that fit in its height; in whole
    // points. An empty text is one line high and takes no width; a box without room for a
    // line takes nothing.
    static QSizeF textSize(const QString& text, const QFont& font, const QSizeF& box);
    // L13: the height of one line of the timeline's 13-point text.
    static double lineHeight13();
    // S: the width of the main screen.
    static double screenWidth();
    // M: the widest any text of a record view is measured.
    static double maxWidth();
};
