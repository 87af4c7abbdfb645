/*
 * Shows a name at the left and an amount at the right of a header row that takes no touches. Both
 * texts are shown as given; ItemViewFactory groups the amount first.
 */
#include "calculator/NoticeFullAmountView.h"

#include "calculator/ItemViewManager.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Label.h"

NoticeFullAmountView::NoticeFullAmountView()
    : ItemViewBase(ItemViewManager::heightOfItem(ItemViewTypeNoticeFullAmount)) {
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    setBackgroundColor(style.tableViewHeaderBackGroundColor());
    setUserInteractionEnabled(false);
    nameLabel_ = addLabel(QRectF(15, 16, 200, 28), style.noticeFullAmountNameFont(),
                          style.noticeFullAmountNameTextColor());
    // The frame ends at the right margin and the text is aligned to that end, so a longer amount
    // grows leftwards.
    priceLabel_ =
        addLabel(QRectF(rowWidth() - rightMargin() - 200, 16, 200, 28), style.noticeFullAmountPriceFont(),
                 style.noticeFullAmountPriceTextColor(), Qt::AlignRight | Qt::AlignVCenter);
}

void NoticeFullAmountView::updateName(const QString& name) {
    nameLabel_->setText(name);
}

void NoticeFullAmountView::updatePrice(const QString& price) {
    priceLabel_->setText(price);
}
