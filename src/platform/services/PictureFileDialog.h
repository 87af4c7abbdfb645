#pragma once

#include <QString>

#include <functional>

class QWidget;

// The desktop's file dialog, for a picture from anywhere on the computer: images only, one
// file. It does not block; `chosen` gets the file's path, or an empty text when the user
// cancelled. Tests put a chooser of their own in place.
class PictureFileDialog {
public:
    using Chosen = std::function<void(const QString& path)>;
    using Chooser = std::function<void(QWidget* parent, Chosen chosen)>;

    static void open(QWidget* parent, Chosen chosen);
    // An empty chooser goes back to the desktop's dialog.
    static void setChooser(Chooser chooser);
};
