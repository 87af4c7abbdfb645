#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// Fonts in points (one point is one logical pixel of the window), all drawn with the
// installed CJK family so that Chinese and Latin text share one look.
class Font {
public:
    // The system's standard text size: labels, fields, cells, bar buttons, alert buttons.
    static constexpr double StandardSize = 17;
    // The system's small text: alert messages, action-sheet titles, segments.
    static constexpr double SmallSize = 13;

    static QString family();
    static QFont systemFontOfSize(double points);
    static QFont boldSystemFontOfSize(double points);
    // A named face such as "HelveticaNeue-Bold": bold when the name says bold or medium,
    // light when it says light, regular otherwise.
    static QFont fontWithName(const QString& name, double points);

    // The size of `text` on one line in `font`.
    static QSizeF lineSize(const QFont& font, const QString& text);
};
