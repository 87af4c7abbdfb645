/*
 * Adds a stretchable pressed background to the field row it inherits.
 */
#include "calculator/TextEditArrowView.h"

TextEditArrowView::TextEditArrowView() {
    setBackgroundImage(Image::named("AboutcheckUpdate_press").stretchable(12, 3), Highlighted);
}
