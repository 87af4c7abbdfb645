#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

#include <QColor>
#include <QFont>

class Button;

// Ready-made looks for a button from the style catalogue: bordered, flat-coloured and image
// buttons, and the placing of an image beside or above the title.
namespace Bootstrap {

// Border 0.5, corner radius 4, clipped; images not darkened while pressed; title white.
void bootstrapStyle(Button& button);
// Bootstrap, then white with a grey border and black title, light grey while pressed.
void defaultStyle(Button& button);
// The car screen's option look: bordered when normal, filled when selected.
void carScreenStyle(Button& button);
void lightGrayStyle(Button& button);
void signBlueStyle(Button& button);
// The "already collected" star.
void signBlueStyle2(Button& button);
// The "collect" star.
void lightBlueStyle(Button& button);
void goConstrastButtonStyle(Button& button);

// A picture of the button's current size filled with `color`.
Image buttonImageFromColor(const Button& button, const QColor& color);
// Title and image for `state`, the image moved to the right of the title with `space` points
// between them.
void setImage(Button& button, const Image& image, const QString& withTitle, const QFont& font,
              Control::States forState, double space = 0);
// Title and image for `state`, the image moved below the title.
void setDownImage(Button& button, const Image& image, const QString& withTitle, const QFont& font,
                  Control::States forState);

} // namespace Bootstrap
