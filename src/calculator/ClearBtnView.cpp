/*
 * Draws the notice row: the constructor centres one empty label, and updateNoticeText() fills it
 * in later.
 */
#include "calculator/ClearBtnView.h"

#include "calculator/ItemViewManager.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Label.h"

ClearBtnView::ClearBtnView() : ItemViewBase(ItemViewManager::heightOfItem(ItemViewTypeClearBtn)) {
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    setBackgroundColor(style.tableViewHeaderBackGroundColor());
    // The row has nothing to tap, so it takes no touches of its own.
    setUserInteractionEnabled(false);
    noticeLabel_ = addLabel(QRectF((rowWidth() - 300) / 2, 10, 300, 40), style.clearBtnNoticeFont(),
                            style.clearBtnNoticeLabelTextColor(), Qt::AlignCenter);
}

void ClearBtnView::updateNoticeText(const QString& text) {
    noticeLabel_->setText(text);
}
