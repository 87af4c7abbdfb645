/*
 * Maps a row type number and its positional elements to a freshly made view. createItemView wraps
 * the elements in an ItemViewData, switches on the type and fills the view through its setters;
 * rows with an off or locked state go through the helpers above it. The amounts of the notice rows
 * are grouped here, before the views see them. The element positions must match the lists that
 * ItemViewManager builds, as nothing checks them: a missing element just reads as an empty text or
 * 0.
 */
#include "calculator/ItemViewFactory.h"

#include "calculator/CalculatorAmount.h"
#include "calculator/ClearBtnView.h"
#include "calculator/CountBtnView.h"
#include "calculator/InsuranceTabView.h"
#include "calculator/ItemAmountFormat.h"
#include "calculator/ItemViewData.h"
#include "calculator/NoticeFullAmountView.h"
#include "calculator/NoticeInsuranceView.h"
#include "calculator/NoticeLoanView.h"
#include "calculator/NoticeView.h"
#include "calculator/PadView.h"
#include "calculator/TextAction.h"
#include "calculator/TextChooseView.h"
#include "calculator/TextEditArrowView.h"
#include "calculator/TextEditView.h"
#include "calculator/TextTextActionStrongView.h"
#include "calculator/TextTextActionView.h"
#include "calculator/TextTextGrayView.h"
#include "calculator/TextTextSecTitleView.h"
#include "calculator/TextTextView.h"
#include "platform/ui/TextField.h"

namespace {

using F = ItemAmountFormat;

// The custom insurance preset: only its cover rows have switches.
constexpr int kSwitchCode = 3;

// Fills a row of label, value, icon and picker action. A negative value means the row is off: it
// shows "0" and gets neither icon nor picker action. The code in D5 also goes to the constructor,
// and only with 3 are a switch state and a switch action set here.
View* textTextAction(const ItemViewData& d, ItemViewEventTarget* target) {
    const int code = d.element(5).toInt();
    auto* view = new TextTextActionView(code);
    QString value = F::groupedUnlessEmpty(d.text(2));
    const bool off = F::isNegative(d.text(2));
    if (off) {
        // An off cover: "0", no picker, nothing under the finger but its switch.
        value = QStringLiteral("0");
        view->setIsCanChoose(false);
        view->refreshSelfNoClick();
        view->updateActionIcon(QString());
        // With code 3 the switch must still report, or the cover could not be turned on again. An
        // off row with another code is given no target.
        if (code == kSwitchCode) {
            view->setEventDelegate(target);
        }
    } else {
        view->setEventDelegate(target);
        view->setIsCanChoose(true);
        view->updateActionIcon(d.text(3));
        view->updateActionName(d.text(4));
    }
    // Both states need this: the switch shows whether the cover is on and sends an action of its
    // own, apart from the picker's name in D4. With code 3, "-1" gives a switch that is off beside
    // a "0".
    if (code == kSwitchCode) {
        view->updateOn(!off);
        view->updateSwitchValueChangeName(QStringLiteral("switchValueChangeTextTextArrow:"));
    }
    view->updateText(d.text(1));
    view->updateSelectedText(value);
    return view;
}

// D4 numbers the field, so that the target can tell which value it edits. A value of -1 marks a
// locked field, which gets no target and no icon and has its text field disabled.
View* textEdit(TextEditView* view, const ItemViewData& d, ItemViewEventTarget* target) {
    view->updateName(d.text(1));
    view->updateTextEditViewID(d.element(4).toInt());
    const bool locked = CalculatorAmount::integerValue(d.text(2)) == -1;
    if (locked) {
        view->setIsCanEdit(false);
        view->editTextLabel()->setEnabled(false);
    } else {
        view->updateEventDelegate(target);
        view->setIsCanEdit(true);
        view->updateIcon(d.text(3));
    }
    // The field gets the ungrouped text, unlike the amounts in the notice rows.
    view->updateEditText(F::isNegative(d.text(2)) ? QStringLiteral("0") : d.text(2));
    return view;
}

// Shared by TextTextView and the two views derived from it. An absent D2 clears the tail, while
// one that is present, even if empty, goes through F::shown.
View* textText(TextTextView* view, const ItemViewData& d) {
    view->updatePreText(d.text(1));
    view->updateTailText(d.has(2) ? F::shown(d.text(2)) : QString());
    return view;
}

} // namespace

// Each call makes a new view without a parent, which the caller has to place. D1 is data[0],
// because the type is not part of the list.
View* ItemViewFactory::createItemView(int type, const QVariantList& data, ItemViewEventTarget* target) {
    const ItemViewData d(type, data);
    switch (type) {
    case ItemViewTypeNotice: {
        auto* view = new NoticeView;
        view->updateNoticeText(d.text(1));
        view->updateNoticeIcon(d.text(2));
        return view;
    }
    case ItemViewTypeTextTextAction:
        return textTextAction(d, target);
    case ItemViewTypeTextEdit:
        return textEdit(new TextEditView, d, target);
    case ItemViewTypeCountBtn: {
        auto* view = new CountBtnView;
        view->updateNoticeText(d.text(1));
        view->updateActionName(d.text(2));
        view->setEventDelegate(target);
        return view;
    }
    case ItemViewTypeTextChoose: {
        auto* view = new TextChooseView;
        view->setEventDelegate(target);
        view->updateText(d.text(1));
        // D2 is the selected index rather than a text to show; D3, the icon, is skipped.
        view->updateCurSel(d.element(2).toLongLong());
        view->updateActionName(d.text(4));
        return view;
    }
    case ItemViewTypePad: {
        auto* view = new PadView;
        view->updateHeight(d.element(1).toInt());
        view->updatePadColor(d.element(2).value<QColor>());
        return view;
    }
    case ItemViewTypeTextTextActionStrong: {
        auto* view = new TextTextActionStrongView;
        // The value is either a ratio or an amount. ItemViewManager::downPaymentLabel gives the
        // bare label "首付款" while there is no down payment; D2 is then the ratio and is passed on
        // unchanged. Once the label carries the ratio in brackets, D2 is an amount and goes
        // through F::shown. The literal has to match the one used there.
        const bool ratio = d.text(2).isEmpty() || d.text(1) == QStringLiteral("首付款");
        view->updateText(d.text(1));
        view->updateSelectedText(ratio ? d.text(2) : F::shown(d.text(2)));
        view->updateActionIcon(d.text(3));
        view->updateActionName(d.text(4));
        view->setEventDelegate(target);
        return view;
    }
    case ItemViewTypeTextEditArrow: {
        auto* view = new TextEditArrowView;
        view->updateName(d.text(1));
        view->updateEditText(d.text(2));
        view->updateIcon(d.text(3));
        view->updateTextEditViewID(d.element(4).toInt());
        view->updateEventDelegate(target);
        view->updateActionName(d.text(5));
        return view;
    }
    case ItemViewTypeNoticeFullAmount: {
        auto* view = new NoticeFullAmountView;
        view->updateName(d.text(1));
        view->updatePrice(F::groupedUnlessEmpty(d.text(2)));
        return view;
    }
    case ItemViewTypeTextAction: {
        auto* view = new TextAction;
        view->updateText(d.text(1));
        view->updateActionIcon(d.text(2));
        view->updateActionName(d.text(3));
        view->setEventDelegate(target);
        return view;
    }
    case ItemViewTypeTextTextSecTitle:
        return textText(new TextTextSecTitleView, d);
    case ItemViewTypeTextTextGray:
        return textText(new TextTextGrayView, d);
    case ItemViewTypeTextText: {
        // Only a custom-preset cover has the switch that sends the action.
        auto* view = new TextTextView(d.element(3).toInt());
        textText(view, d);
        // A negative amount turns the switch off; a cover that costs 0 still shows as on.
        view->updateOn(!F::isNegative(d.text(2)));
        view->updateEventDelegate(target);
        view->updateActionName(QStringLiteral("switchValueChange:"));
        return view;
    }
    case ItemViewTypeInsuranceTab: {
        auto* view = new InsuranceTabView;
        view->setEventDelegate(target);
        view->initSegmented(d.element(1).toLongLong());
        return view;
    }
    case ItemViewTypeClearBtn: {
        auto* view = new ClearBtnView;
        view->updateNoticeText(d.text(1));
        view->setActionName(d.text(2));
        view->setEventDelegate(target);
        return view;
    }
    case ItemViewTypeNoticeLoan: {
        auto* view = new NoticeLoanView;
        // D9 is the length of the bare price, not an amount: a price of "1000000" arrives as 7,
        // which makes the view choose its smaller font.
        view->setBarePriceNumber(d.element(9).toLongLong());
        // Each title depends on the raw text of its amount: an empty amount clears the title too,
        // so no column has a heading over nothing.
        view->updateDownPaymentTitle(d.has(2) && !d.text(2).isEmpty() ? d.text(1) : QString());
        view->updateMonthPayTitle(!d.text(4).isEmpty() ? d.text(3) : QString());
        view->updateTotalTitle(!d.text(6).isEmpty() ? d.text(5) : QString());
        view->updateExcessPayTitle(!d.text(8).isEmpty() ? d.text(7) : QString());
        view->updateDownPayment(F::groupedUnlessEmpty(d.text(2)));
        view->updateMonthPay(F::groupedUnlessEmpty(d.text(4)));
        view->updateTotal(F::groupedUnlessEmpty(d.text(6)));
        view->updateExcessPay(F::groupedUnlessEmpty(d.text(8)));
        return view;
    }
    case ItemViewTypeNoticeInsurance: {
        auto* view = new NoticeInsuranceView;
        view->updateFirstName(d.text(1));
        view->updateFirstPrice(F::groupedUnlessEmpty(d.text(2)));
        view->updateSecondName(d.text(3));
        view->updateSecondPrice(F::groupedUnlessEmpty(d.text(4)));
        return view;
    }
    default:
        // Agrees with ItemViewManager::heightOfItem, which gives 0 for the same numbers.
        return new View(QRectF());
    }
}
