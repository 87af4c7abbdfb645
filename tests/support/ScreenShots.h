#pragma once

#include <QString>

class QWidget;

// Saves what a widget shows as a PNG (at twice the point size) into the build tree's screens
// folder, for people to look at; answers the file's path.
class ScreenShots {
public:
    static QString save(QWidget* widget, const QString& name);
};
