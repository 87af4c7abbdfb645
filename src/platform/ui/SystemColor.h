#pragma once

#include <QColor>

// The colours the platform's controls share, the phone system's own: the stand-ins keep the
// system's look. The app's colours are tokens of the style catalogue, above the platform; a
// colour that one control alone uses stays in that control.
class SystemColor {
public:
    // The system tint: bar buttons, system buttons, segments, the index bar, check marks.
    static QColor systemBlue();
    // Navigation bars and the panels of alerts and action sheets.
    static QColor barBackground();
    // The tab bar and plain table section headers.
    static QColor paleBackground();
    // The thin line along a bar's edge.
    static QColor hairline();
};
