/*
 * Restyles the label-and-amount row with the section-title fonts and colours. Type -1 makes the
 * base build no switch and take no touches.
 */
#include "calculator/TextTextSecTitleView.h"

#include "kit/style/KQFlatSettings.h"

TextTextSecTitleView::TextTextSecTitleView() : TextTextView(-1) {
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    restyle(style.tableViewHeaderBackGroundColor(), style.textTextSecPreLabelFont(),
            style.textTextSecPreLabelTextColor(), style.textTextSecTailLabelFont(),
            style.textTextSecTailLabelTextColor());
}
