#pragma once

#include <QColor>
#include <QString>

class Button;
class View;

// The dark bar along the bottom of the picker's camera and crop screens, and its buttons:
// white titles in the system font.
namespace PickerBar {

inline const QColor kBackground(0, 0, 0, 200);

// A titled button added to `bar`.
Button* addButton(const QString& title, View* bar);

} // namespace PickerBar
