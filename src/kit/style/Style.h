#pragma once

#include <QString>

class Button;

// Two plain looks: a white button with a grey-blue border, and a text button for a
// navigation bar.
namespace Style {

// Grey-blue border, white; blue with a white title while pressed.
void whiteBuleBorderStyle(Button& button);
// A new 50 x 30 bar button titled `text` (widened for a longer text), null for no text;
// "返回" carries the back arrow. The caller owns it.
Button* buttonWithText(const QString& text);

} // namespace Style
