/*
 * Shows four titles over four amounts in a header row that takes no touches. The setters write
 * straight to the labels; the bare price length and the down-payment text are also kept, because
 * together they choose the font of all four amounts. A change to either runs refreshFont, so the
 * two can be set in any order.
 */
#include "calculator/NoticeLoanView.h"

#include "calculator/ItemViewManager.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Label.h"

NoticeLoanView::NoticeLoanView() : ItemViewBase(ItemViewManager::heightOfItem(ItemViewTypeNoticeLoan)) {
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    setBackgroundColor(style.tableViewHeaderBackGroundColor());
    setUserInteractionEnabled(false);
    const double lastWidth = 80;
    // The right edges matter, as the texts are right-aligned: 70, 158 and 234, with the last
    // column ending 5 points past the margin line.
    const std::array<QRectF, 4> columns = {
        QRectF(0, 0, 70, 18), QRectF(78, 0, 80, 18), QRectF(154, 0, 80, 18),
        QRectF(rowWidth() - rightMargin() + 5 - lastWidth, 0, lastWidth, 18)};
    for (int column = 0; column < 4; ++column) {
        // Column 1's title starts at 66 instead of 78 and still ends at 158, in line with its
        // amount.
        const QRectF at = columns.at(column);
        // A title may reach into the gap before its column: "月供(36个月)" is wider than its amounts.
        titles_.at(column) =
            addLabel(at.adjusted(column == 1 ? -12 : 0, 0, 0, 0).translated(0, 15),
                     style.noticeLoanDownPaymentTitleFont(), style.noticeLoanDownPaymentTitleTextColor(),
                     Qt::AlignRight | Qt::AlignVCenter);
        values_.at(column) =
            addLabel(at.translated(0, 35), style.noticeLoanDownPaymentFont(),
                     style.noticeLoanDownPaymentTextColor(), Qt::AlignRight | Qt::AlignVCenter);
    }
}

void NoticeLoanView::setBarePriceNumber(qint64 length) {
    barePriceNumber_ = length;
    refreshFont();
}

void NoticeLoanView::updateDownPayment(const QString& text) {
    downPayment_ = text;
    setValue(0, text);
    refreshFont();
}

void NoticeLoanView::setTitle(int column, const QString& text) {
    titles_.at(column)->setText(text);
}

void NoticeLoanView::setValue(int column, const QString& text) {
    values_.at(column)->setText(text);
}

// Seven-digit prices and ten-character down payments no longer fit the regular value font.
void NoticeLoanView::refreshFont() {
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    // A bare price of 1000000 has length 7, which is enough by itself. Separators count in the
    // down payment: "1,000,000" has nine characters and "10,000,000" has ten.
    const bool small = barePriceNumber_ > 6 || downPayment_.size() >= 10;
    for (Label* value : values_) {
        value->setFont(small ? style.lbMiddleBoldFont() : style.noticeLoanDownPaymentFont());
    }
}
