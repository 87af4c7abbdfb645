#pragma once

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>

class Label;

// The labels of the timeline's bubbles: clear, in one font and colour, sized by their
// measured text and laid out right to left from the bubble's right edge.
class BubbleLabels {
public:
    static Label* make(const QFont& font, const QColor& color);
    // Shows `text` in a frame of `size` whose right edge is at `right`.
    static void placeEndingAt(Label* label, const QString& text, const QSizeF& size, double right,
                              double top);
};
