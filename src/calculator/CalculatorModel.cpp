/*
 * Holds the calculator's inputs and results as texts and derives the results from the inputs. The
 * update functions store a choice with its table values; the choose and press functions change the
 * state and then call pressCountX, which runs the recount hook. count() goes from taxes and
 * insurance through the down payment to the monthly payment and the totals, and its steps read
 * texts written by earlier ones, so their order matters. hadCount_ holds back the down payment
 * until pressCountExt has accepted a price.
 */
#include "calculator/CalculatorModel.h"

#include "calculator/CalculatorAmount.h"
#include "calculator/CalculatorTables.h"
#include "util/ArrayOpera.h"
#include "util/Utility_Time.h"

#include <cmath>

namespace {

using A = CalculatorAmount;
using T = CalculatorTables;

double read(const QString& text) {
    return A::read(text);
}

QString at(const QStringList& table, qint64 index) {
    // A negative index is caught here because the cast to unsigned would turn it into a huge one.
    return index < 0 ? QString() : ArrayOpera::objectAtIndexProtect(table, quint64(index));
}

// Below this a price, down payment or principal counts as nothing.
constexpr double kNothing = 0.00001;

} // namespace

CalculatorModel::CalculatorModel() {
    // The covers come first because initDefaultValue ends by selecting one of their sets.
    allocAll();
    initDefaultValue();
}

// With no hook set, a choice is stored but no result changes.
void CalculatorModel::pressCountX() {
    if (recountHook_) {
        recountHook_();
    }
}

void CalculatorModel::allocAll() {
    covers_.allocAll();
}

void CalculatorModel::releaseAll() {
    covers_.releaseAll();
}

// Sets inputs only and starts no recount. The down payment ratio is stored directly, since
// downPayment_ has just been cleared and there is no price to work from.
void CalculatorModel::initDefaultValue() {
    carStyle_.clear();
    barePrice_.clear();
    downPayment_.clear();
    basePurchaseTax_.clear();
    baseBuyLicenseCost_ = "500";
    updateCheChuanShiYongFei(2);
    updateCompulsoryInsurance(0);
    downPaymentRateIndex_ = 0;
    downPaymentRateName_ = at(T::radioPannelDataDownPaymentRateName(), 0);
    updateRepaymentPeriodIndex(2);
    covers_.setCurrent(InsuranceCovers::Custom);
}

bool CalculatorModel::pressCountExt() {
    // A price such as "0.5" has the whole number 0 and is refused too; the earlier results then
    // stay as they are.
    if (barePrice_.isEmpty() || A::integerValue(barePrice_) == 0) {
        return false;
    }
    // Must be set before the recount, or countDownPayment would return early and the monthly
    // payment would come out as 0.
    hadCount_ = true;
    pressCountX();
    return true;
}

void CalculatorModel::pressClear() {
    // Back to the state before the first count, so choosing a ratio clears the down payment
    // instead of computing it.
    hadCount_ = false;
    carStyle_.clear();
    barePrice_.clear();
    releaseAll();
    allocAll();
    initDefaultValue();
}

// ---- inputs ----------------------------------------------------------------------------

void CalculatorModel::updateCheChuanShiYongFei(qint64 displacementClass) {
    baseVehicleVesselUsedTaxNameIndex_ = displacementClass;
    const double yearly = read(at(T::radioPannelDataCheChuanShiYongShui(), displacementClass));
    // Charges the months left in the year, the current one included: a yearly 480 gives 240 in
    // July (6 twelfths) and 40 in December. The month is read now and the amount kept until the
    // next call.
    baseVehicleVesselUsedTax_ = A::rounded(yearly / 12 * (13 - Utility_Time::getMonth()));
}

void CalculatorModel::updateCompulsoryInsurance(qint64 seatClass) {
    baseCompulsoryInsuranceNameIndex_ = seatClass;
    baseCompulsoryInsuranceCost_ = at(T::radioPannelDataCompulsoryInsurance(), seatClass);
}

void CalculatorModel::updateDownPaymentRateIndex(qint64 ratio) {
    downPaymentRateIndex_ = ratio;
    downPaymentRateName_ = at(T::radioPannelDataDownPaymentRateName(), ratio);
    // After a first count the new ratio is applied at once, using the costs and insurance of the
    // last count.
    if (hadCount_) {
        countDownPayment(ratio);
    } else {
        downPayment_.clear();
    }
}

void CalculatorModel::updateRepaymentPeriodIndex(qint64 period) {
    repaymentPeriodIndex_ = period;
    repaymentPeriodName_ = at(T::radioPannelDataRepaymentPeriodName(), period);
    monthRate_ = at(T::radioPannelDataMonthRate(), period);
    // The table holds years: 3 is stored as "36".
    repayMonth_ = A::truncated(read(at(T::radioPannelDataRepaymentPeriod(), period)) * 12);
}

// ---- choices ---------------------------------------------------------------------------

void CalculatorModel::chooseCheChuanShiYongShui(qint64 k) {
    updateCheChuanShiYongFei(k);
    pressCountX();
}

void CalculatorModel::chooseCompulsoryInsurance(qint64 k) {
    updateCompulsoryInsurance(k);
    // Redoes the third-party cover with the index its slot already holds, after the seat class has
    // changed and before the recount adds up the insurance.
    covers_.updateThirdPartyLiabilityInsurance(
        coverBasis(), A::integerValue(currentSlots().thirdPartyLiabilityInsuranceIndex));
    pressCountX();
}

void CalculatorModel::chooseShouFuKuan(qint64 k) {
    updateDownPaymentRateIndex(k);
    pressCountX();
}

void CalculatorModel::chooseHuanKuanNianXian(qint64 tag) {
    updateRepaymentPeriodIndex(tag);
    pressCountX();
}

void CalculatorModel::chooseThirdPartyLiabilityInsurance(qint64 k) {
    covers_.chooseThirdPartyLiabilityInsurance(coverBasis(), k);
    pressCountX();
}

void CalculatorModel::chooseBreakageOfWindscreenInsurance(qint64 k) {
    covers_.chooseBreakageOfWindscreenInsurance(coverBasis(), k);
    pressCountX();
}

void CalculatorModel::chooseBodyScratchInsurance(qint64 k) {
    covers_.chooseBodyScratchInsurance(coverBasis(), k);
    pressCountX();
}

// ---- presets and switches --------------------------------------------------------------

void CalculatorModel::pressBaseInsurance() {
    // The set is switched before the recount, so the totals come from the newly chosen covers.
    covers_.setCurrent(InsuranceCovers::BaseLevel);
    pressCountX();
}

void CalculatorModel::pressEconomicInsurance() {
    covers_.setCurrent(InsuranceCovers::EconomicLevel);
    pressCountX();
}

void CalculatorModel::pressCompleteInsurance() {
    covers_.setCurrent(InsuranceCovers::CompleteLevel);
    pressCountX();
}

void CalculatorModel::pressCustom() {
    covers_.setCurrent(InsuranceCovers::Custom);
    pressCountX();
}

void CalculatorModel::switchValueChangeTextTextArrow(const QString& label) {
    // The covers report whether the switch calls for a recount; on false the results stay
    // untouched.
    if (covers_.switchValueChangeTextTextArrow(label)) {
        pressCountX();
    }
}

void CalculatorModel::switchValueChange(const QString& label) {
    if (covers_.switchValueChange(label)) {
        pressCountX();
    }
}

// ---- computation -----------------------------------------------------------------------

void CalculatorModel::count() {
    countBasePurchaseTax();
    countBaseAll();
    countInsurance();
    countInsuranceAll();
    countAllPay();
    countDownPayment(downPaymentRateIndex_);
    countMonthPay();
    countLoanAllPayment();
    countLoanPlusPayment();
    updateForcedInsurance();
    updateINewCarInsurancePrice();
    updateINewCarInsurancePrice9Discount();
}

void CalculatorModel::countBasePurchaseTax() {
    // A price of 117000 gives 117000 / 1.17 * 0.1 = 10000.
    basePurchaseTax_ = A::rounded(read(barePrice_) / 1.17 * 0.1);
}

void CalculatorModel::countBaseAll() {
    // Adds four texts, an empty one counting as 0: 10000 + 500 + 240 + 950 = 11690.
    baseAll_ = A::rounded(read(basePurchaseTax_) + read(baseBuyLicenseCost_) +
                          read(baseVehicleVesselUsedTax_) + read(baseCompulsoryInsuranceCost_));
}

void CalculatorModel::countInsurance() {
    covers_.countInsurance(coverBasis());
}

void CalculatorModel::countInsuranceAll() {
    covers_.countInsuranceAll();
}

void CalculatorModel::countAllPay() {
    // The cost without a loan, which countLoanPlusPayment later compares with: price 100000, costs
    // 10000 and insurance 5000 give 115000.
    allPay_ = A::rounded(read(barePrice_) + read(baseAll_) + read(getInsuranceAll()));
}

void CalculatorModel::countDownPayment(qint64 ratio) {
    // Before the first accepted price both down payment fields keep their values.
    if (!hadCount_) {
        return;
    }
    const double share = read(at(T::radioPannelDataDownPaymentRate(), ratio)) * read(barePrice_);
    // The necessary costs and the insurance are paid with the down payment, not financed.
    downPayment_ = A::rounded(share + read(baseAll_) + read(getInsuranceAll()));
    // Kept apart because only this share reduces the loan. At 0.3 of 100000, with costs of 10000
    // and insurance of 5000, this is 30000 while downPayment_ is 45000.
    downPaymentBare_ = A::rounded(share);
}

double CalculatorModel::periodValue(const QStringList& table) const {
    return read(at(table, repaymentPeriodIndex_));
}

void CalculatorModel::countMonthPay() {
    const double years = periodValue(T::radioPannelDataRepaymentPeriod());
    // The table's rate is yearly. At 0.06 the monthly rate is 0.005, growth over 36 months is
    // about 1.1967, and a principal of 70000 pays 2130 a month.
    const double monthly = periodValue(T::radioPannelDataMonthRate()) / 12;
    const double growth = std::pow(1 + monthly, 12 * years);
    const double principal = countDaiKuanBenJin();
    // The annuity payment; a principal of 0 pays 0 (and a period outside the table, with no
    // growth, would divide 0 by 0, which reads as 0).
    monthPay_ = A::rounded(monthly * growth * principal / (growth - 1));
}

// The amount to borrow, or 0 when there is no price, no down payment yet or nothing left to
// finance. It reads both down payment fields, so countDownPayment must have run first: 100000 -
// 30000 = 70000.
qint32 CalculatorModel::countDaiKuanBenJin() const {
    const double price = read(barePrice_);
    const double financed = price - read(downPaymentBare_);
    if (price <= kNothing || read(downPayment_) <= kNothing || financed <= kNothing) {
        return 0;
    }
    return A::toInt32(financed);
}

void CalculatorModel::countLoanAllPayment() {
    const auto months = A::toInt32(periodValue(T::radioPannelDataRepaymentPeriod()) * 12);
    // Multiplies the payment already rounded to whole yuan, so the total agrees with the monthly
    // figure: 45000 + 2130 * 36 = 121680.
    loanToTalPay_ = A::rounded(read(downPayment_) + read(monthPay_) * months);
}

void CalculatorModel::countLoanPlusPayment() {
    const double extra = read(loanToTalPay_) - read(allPay_);
    // The extra cost of the loan: 121680 - 115000 = 6680. Before a down payment exists the loan
    // total is below the full cost, and the result is held at 0.
    loanPlusPay_ = extra < 0 ? QStringLiteral("0") : A::truncated(extra);
}

void CalculatorModel::updateForcedInsurance() {
    forcedInsurance_ = A::truncated(read(baseCompulsoryInsuranceCost_));
}

void CalculatorModel::updateINewCarInsurancePrice() {
    // Compulsory cover plus the chosen covers: 950 + 5000 = 5950. It reads forcedInsurance_, so
    // that has to be updated first.
    inewCarInsurancePrice_ = A::truncated(read(forcedInsurance_) + read(getInsuranceAll()));
}

void CalculatorModel::updateINewCarInsurancePrice9Discount() {
    // Nine tenths of the sum above: 5950 becomes 5355.
    inewCarInsurancePrice9Discount_ = A::rounded(read(inewCarInsurancePrice_) * 0.9);
}

QString CalculatorModel::getNoticeIcon() {
    return QStringLiteral("tishi");
}

QString CalculatorModel::getNoticeText() {
    return QStringLiteral("计算结果仅供参考，实际费用以当地缴费为准");
}
