/*
 * Lays out two pairs of name and amount as two lines in a header row that takes no touches. The
 * constructor makes the four labels and the setters only replace their texts, so the updates can
 * come in any order.
 */
#include "calculator/NoticeInsuranceView.h"

#include "calculator/ItemViewManager.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Label.h"

NoticeInsuranceView::NoticeInsuranceView()
    : ItemViewBase(ItemViewManager::heightOfItem(ItemViewTypeNoticeInsurance)) {
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    setBackgroundColor(style.tableViewHeaderBackGroundColor());
    setUserInteractionEnabled(false);
    // Both amounts start here and end 200 points further on, at the right margin, to which their
    // text is aligned.
    const double priceX = rowWidth() - rightMargin() - 200;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    // Name and amount differ in height but share a centre line: 4 + 28 / 2 = 18 and 0 + 38 / 2 =
    // 18.
    firstNameLabel_ = addLabel(QRectF(15, 4, 200, 28), style.noticeInsuranceFirstNameFont(),
                               style.noticeInsuranceFirstNameTextColor());
    // The first amount takes the first name's font.
    firstPriceLabel_ = addLabel(QRectF(priceX, 0, 200, 38), style.noticeInsuranceFirstNameFont(),
                                style.noticeInsuranceFirstPriceTextColor(), right);
    // The second line runs from 30 to 54 of the row's 60 points.
    secondNameLabel_ = addLabel(QRectF(15, 30, 200, 24), style.noticeInsuranceSecondNameFont(),
                                style.noticeInsuranceSecondNameTextColor());
    secondPriceLabel_ = addLabel(QRectF(priceX, 30, 200, 24), style.noticeInsuranceSecondPriceFont(),
                                 style.noticeInsuranceSecondPriceTextColor(), right);
}

void NoticeInsuranceView::updateFirstName(const QString& text) {
    firstNameLabel_->setText(text);
}
void NoticeInsuranceView::updateFirstPrice(const QString& text) {
    firstPriceLabel_->setText(text);
}
void NoticeInsuranceView::updateSecondName(const QString& text) {
    secondNameLabel_->setText(text);
}
void NoticeInsuranceView::updateSecondPrice(const QString& text) {
    secondPriceLabel_->setText(text);
}
