#pragma once

#include <QString>

class QImage;
class QWidget;

// Saves what a widget shows as a PNG (a view at twice its point size) into the build tree's
// screens folder, for people to look at; answers the file's path, empty when it could not be
// written.
class ScreenShots {
public:
    static QString save(QWidget* widget, const QString& name);
    // A picture drawn by the test itself, under the same folder and naming.
    static QString saveImage(const QImage& image, const QString& name);
};
