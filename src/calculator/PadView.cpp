/*
 * Makes a spacer row that takes no touches and changes height in place, keeping its position and
 * width.
 */
#include "calculator/PadView.h"

#include "calculator/ItemViewManager.h"

PadView::PadView() : ItemViewBase(ItemViewManager::heightOfItem(ItemViewTypePad)) {
    setUserInteractionEnabled(false);
}

void PadView::updateHeight(double height) {
    QRectF f = frame();
    f.setHeight(height);
    setFrame(f);
}
