/*
 * Restyles the label-and-amount row with the grey set of fonts and colours. Type -1 makes the base
 * build no switch and take no touches.
 */
#include "calculator/TextTextGrayView.h"

#include "kit/style/KQFlatSettings.h"

TextTextGrayView::TextTextGrayView() : TextTextView(-1) {
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    restyle(style.tableViewHeaderBackGroundColor(), style.textTextGrayPreLabelFont(),
            style.textTextGrayPreLabelTextColor(), style.textTextGrayTailLabelFont(),
            style.textTextGrayTailLabelTextColor());
}
