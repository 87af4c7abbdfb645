/*
 * Turns the model's current values into ordered row definitions. The small builders in the unnamed
 * namespace make the rows that several lists share, and the Base methods string them together; the
 * three result lists end with the same ten covers and a clear row. Nothing is kept between calls,
 * so a list shows the model as it was when built and has to be built again after a change.
 * ItemViewFactory reads the elements by position, so their order is a contract between the two.
 */
#include "calculator/ItemViewManager.h"

#include "calculator/CalculatorAmount.h"
#include "calculator/CalculatorModel.h"
#include "kit/style/KQFlatSettings.h"

namespace {

const QString kEditIcon = QStringLiteral("bi");
const QString kArrowIcon = QStringLiteral("yjiantou");
// Not a cover: the row never has a switch.
constexpr int kNoCover = -1;
// The clear rows carry their own text, with a plain comma, unlike the notice rows.
const QString kClearNotice = QStringLiteral("计算结果仅供参考, 实际费用以当地缴费为准");

ItemViewData noticeRow() {
    return {ItemViewTypeNotice, {CalculatorModel::getNoticeText(), CalculatorModel::getNoticeIcon()}};
}

// The last element is the field number that tells the target which value is edited: 1 for the bare
// price, 2 for the licence cost in the full-payment result.
ItemViewData barePriceRow(const CalculatorModel& model) {
    return {ItemViewTypeTextEdit, {QStringLiteral("裸车售价(元)"), model.getBarePrice(), kEditIcon, 1}};
}

ItemViewData countRow() {
    return {ItemViewTypeCountBtn, {QString(), QStringLiteral("pressCount:")}};
}

// Elements in `more` land from D3 on. ItemViewFactory reads just D1 and D2 of this row, so the
// preset that two of the lists append does not change what is shown.
ItemViewData clearRow(QVariantList more = {}) {
    return {ItemViewTypeClearBtn, QVariantList{kClearNotice, QStringLiteral("pressClear:")} + more};
}

ItemViewData periodRow(const CalculatorModel& model) {
    return {ItemViewTypeTextChoose,
            {QStringLiteral("还款年限"), model.getRepaymentPeriodIndex(), kArrowIcon,
             QStringLiteral("pressChooseHuanKuanNianXian:")}};
}

// kNoCover differs from the factory's switch code 3, so this row stays without a switch whatever
// the preset is.
ItemViewData vehicleTaxRow(const CalculatorModel& model) {
    return {ItemViewTypeTextTextAction,
            {QStringLiteral("车船使用税"), model.getBaseVehicleVesselUsedTax(), kArrowIcon,
             QStringLiteral("pressChooseCheChuanShiYongShui:"), kNoCover}};
}

ItemViewData compulsoryRow(const CalculatorModel& model) {
    return {ItemViewTypeTextTextAction,
            {QStringLiteral("交强险"), model.getBaseCompulsoryInsuranceCost(), kArrowIcon,
             QStringLiteral("pressChooseCompulsoryInsurance:"), kNoCover}};
}

// The selected tab comes from getInsuranceTabIndex, whereas the covers take their switch code from
// getCurInsuranceType; the two are read separately.
ItemViewData presetRow(const CalculatorModel& model) {
    return {ItemViewTypeInsuranceTab, {model.getInsuranceTabIndex()}};
}

ItemViewData purchaseTaxRow(const CalculatorModel& model) {
    return {ItemViewTypeTextText, {QStringLiteral("购置税"), model.getBasePurchaseTax(), kNoCover}};
}

} // namespace

// ItemViewFactory compares this label with the exact text "首付款" to tell a ratio from an amount, so
// the literal here and the one there must change together. With a down payment and a rate text of
// "30%", the label is "首付款(30%)".
QString ItemViewManager::downPaymentLabel(const CalculatorModel& model) {
    return model.getDownPayment().isEmpty() ? QStringLiteral("首付款")
                                            : QStringLiteral("首付款(%1)").arg(model.getDownPaymentRate());
}

// Tests the same condition as downPaymentLabel, so that the two switch together: the plain label
// goes with the rate, and the label holding the rate goes with the bare share.
QString ItemViewManager::downPaymentValue(const CalculatorModel& model) {
    return model.getDownPayment().isEmpty() ? model.getDownPaymentRate() : model.getDownPaymentBare();
}

// Three covers open a picker and seven only show their cost. Both lambdas put the preset last,
// which is D5 in a picker row and D3 in a plain one, where the factory looks for it. Preset 3
// gives the covers their switches.
ItemViewManager::Rows ItemViewManager::coverRows(const CalculatorModel& model) {
    const int preset = model.getCurInsuranceType();
    const auto chosen = [&](const char* label, const QString& value, const char* action) {
        return ItemViewData(ItemViewTypeTextTextAction,
                            {QString::fromUtf8(label), value, kArrowIcon, QString::fromUtf8(action), preset});
    };
    const auto plain = [&](const char* label, const QString& value) {
        return ItemViewData(ItemViewTypeTextText, {QString::fromUtf8(label), value, preset});
    };
    return {
        chosen("第三者责任险", model.getThirdPartyLiabilityInsurance(),
               "pressChooseThirdPartyLiabilityInsurance:"),
        plain("车辆损失险", model.getVehicleDamageInsuranceXian()),
        plain("全车盗抢险", model.getTheftAndRobberyInsurance()),
        chosen("玻璃单独破碎险", model.getBoLiDanDuPoSuiXian(), "pressChooseBreakageOfWindscreenInsurance:"),
        plain("自燃损失险", model.getSpontaneousLossInsurance()),
        plain("不计免赔险", model.getSpecialFaithItemOfExceptingFranchise()),
        plain("无过责任险", model.getWuGuoZeRenXian()),
        plain("车上人员责任险", model.getPassengersLiabilityInsurance()),
        chosen("车身划痕险", model.getBodyScratchInsurance(), "pressChooseBodyScratchInsurance:"),
        plain("涉水险", model.getWadingInsurance()),
    };
}

ItemViewManager::Rows ItemViewManager::typesFullAmoutHadNoticeBase(const CalculatorModel& model) {
    return {noticeRow(), barePriceRow(model), countRow()};
}

ItemViewManager::Rows ItemViewManager::typesLoanHadNoticeBase(const CalculatorModel& model) {
    // The pad's 14 repeats the value in heightOfItem, and the two have to agree. By those heights
    // the list is 40 + 50 + 14 + 50 + 50 + 105 = 309 points tall.
    return {
        noticeRow(),
        barePriceRow(model),
        {ItemViewTypePad, {14, KQFlatSettings::sharedInstance().tableViewHeaderBackGroundColor()}},
        {ItemViewTypeTextTextActionStrong,
         {downPaymentLabel(model), downPaymentValue(model), kArrowIcon,
          QStringLiteral("pressChooseShouFuKuan:")}},
        periodRow(model),
        countRow(),
    };
}

ItemViewManager::Rows ItemViewManager::typesFullAmountResultBase(const CalculatorModel& model) {
    // Nine rows here, the ten covers and the clear row make 20. The licence cost can be edited in
    // this list alone.
    Rows rows = {
        {ItemViewTypeNoticeFullAmount, {QStringLiteral("全款总价"), model.getAllPay()}},
        barePriceRow(model),
        {ItemViewTypeTextTextSecTitle, {QStringLiteral("必要花费"), model.getBaseAll()}},
        purchaseTaxRow(model),
        {ItemViewTypeTextEdit, {QStringLiteral("上牌费用"), model.getBaseBuyLicenseCost(), kEditIcon, 2}},
        vehicleTaxRow(model),
        compulsoryRow(model),
        {ItemViewTypeTextTextSecTitle, {QStringLiteral("商业保险"), model.getInsuranceAll()}},
        presetRow(model),
    };
    rows += coverRows(model);
    rows += clearRow();
    return rows;
}

ItemViewManager::Rows ItemViewManager::typesLoanResultBase(const CalculatorModel& model) {
    // The month count goes into the payment title: 36 gives "月供(36个月)".
    const int months = int(CalculatorAmount::integerValue(model.getRepayMonth()));
    // Eleven rows here, the ten covers and the clear row make 22. The down-payment row is type 2,
    // not the type 7 used before the first count. The notice row ends with the length of the bare
    // price text, so "150000" gives 6.
    Rows rows = {
        {ItemViewTypeNoticeLoan,
         {QStringLiteral("首付金额"), model.getDownPayment(), QStringLiteral("月供(%1个月)").arg(months),
          model.getMonthPay(), QStringLiteral("共计"), model.getLoanTotal(), QStringLiteral("多花费"),
          model.getLoanPlusPay(), int(model.getBarePrice().size())}},
        barePriceRow(model),
        {ItemViewTypeTextTextAction,
         {downPaymentLabel(model), downPaymentValue(model), kArrowIcon,
          QStringLiteral("pressChooseShouFuKuan:"), kNoCover}},
        periodRow(model),
        {ItemViewTypeTextTextGray, {QStringLiteral("必要花费"), model.getBaseAll()}},
        purchaseTaxRow(model),
        {ItemViewTypeTextText, {QStringLiteral("上牌费用"), model.getBaseBuyLicenseCost(), kNoCover}},
        vehicleTaxRow(model),
        compulsoryRow(model),
        {ItemViewTypeTextTextGray, {QStringLiteral("商业保险"), model.getInsuranceAll()}},
        presetRow(model),
    };
    rows += coverRows(model);
    rows += clearRow({model.getCurInsuranceType()});
    return rows;
}

ItemViewManager::Rows ItemViewManager::typesInsuranceResultBase(const CalculatorModel& model) {
    // Six rows here, the ten covers and the clear row make 17. The tax and licence rows of the
    // other two results are left out.
    Rows rows = {
        {ItemViewTypeNoticeInsurance,
         {QStringLiteral("新车保险指导价"), model.getINewCarInsurancePrice(), QStringLiteral("新车9折优惠价"),
          model.getINewCarInsurancePrice9Discount()}},
        barePriceRow(model),
        {ItemViewTypeTextTextSecTitle, {QStringLiteral("强制保险"), model.getForcedInsurance()}},
        compulsoryRow(model),
        {ItemViewTypeTextTextSecTitle, {QStringLiteral("商业保险"), model.getInsuranceAll()}},
        presetRow(model),
    };
    rows += coverRows(model);
    rows += clearRow({model.getCurInsuranceType()});
    return rows;
}

// The notice views hand the same number to ItemViewBase as their own height, so a change here
// resizes them too, while the fixed label frames inside them do not follow. A new type needs a
// case here, or its row gets height 0.
int ItemViewManager::heightOfItem(int type) {
    switch (type) {
    case ItemViewTypeNotice:
        return 40;
    case ItemViewTypeCountBtn:
        return 105;
    case ItemViewTypePad:
        return 14;
    case ItemViewTypeNoticeFullAmount:
    case ItemViewTypeNoticeLoan:
    case ItemViewTypeNoticeInsurance:
        return 60;
    case ItemViewTypeClearBtn:
        return 65;
    case ItemViewTypeTextTextAction:
    case ItemViewTypeTextEdit:
    case ItemViewTypeTextChoose:
    case ItemViewTypeTextTextActionStrong:
    case ItemViewTypeTextEditArrow:
    case ItemViewTypeTextAction:
    case ItemViewTypeTextTextSecTitle:
    case ItemViewTypeTextText:
    case ItemViewTypeInsuranceTab:
    case ItemViewTypeTextTextGray:
        return 50;
    default:
        return 0;
    }
}
