#pragma once

#include "calculator/InsuranceCovers.h"

#include <QString>

#include <functional>

class Calculator;

// The car-purchase calculator without any view: the price and the salesperson's choices in,
// the purchase tax, necessary costs, insurance, full-payment, loan and new-car insurance
// figures out. Every amount is a whole-yuan text (CalculatorAmount); "" means nothing entered
// or computed yet. `count` recomputes everything; the getters are what the rows show.
//
// Choices that the screen follows with "recompute and redraw" call the hook set with
// setRecountHook (the screen counts and rebuilds its shown tab there).
class CalculatorModel {
public:
    CalculatorModel();

    void setRecountHook(std::function<void()> hook) { recountHook_ = std::move(hook); }
    // Recompute and redraw, through the hook.
    void pressCountX();

    // The per-preset slots afresh, respectively none; then the scalar defaults.
    void allocAll();
    void releaseAll();
    void initDefaultValue();

    // "计算": with a price whose integer value is not 0, marks the model as counted and
    // recomputes through the hook; false (nothing done) when there is no price to count.
    bool pressCountExt();
    // Back to the state of a fresh calculator; the stored cover switches stay.
    void pressClear();
    bool hadCount() const { return hadCount_; }

    // ---- inputs ----
    void setBarePrice(const QString& text) { barePrice_ = text; }
    void setBaseBuyLicenseCost(const QString& text) { baseBuyLicenseCost_ = text; }
    void setBaseVehicleVesselUsedTax(const QString& text) { baseVehicleVesselUsedTax_ = text; }
    void setBaseCompulsoryInsuranceCost(const QString& text) { baseCompulsoryInsuranceCost_ = text; }
    // The tax for the rest of the year, the current month included, worked out now.
    void updateCheChuanShiYongFei(qint64 displacementClass);
    void updateCompulsoryInsurance(qint64 seatClass);
    // Recomputes the down payment once counted, else empties it.
    void updateDownPaymentRateIndex(qint64 ratio);
    void updateRepaymentPeriodIndex(qint64 period);

    // ---- picker and button choices, each followed by recompute and redraw ----
    void chooseCheChuanShiYongShui(qint64 k);
    // The seat class also reprices the third party at the preset's stored amount.
    void chooseCompulsoryInsurance(qint64 k);
    void chooseShouFuKuan(qint64 k);
    void chooseHuanKuanNianXian(qint64 tag);
    void chooseThirdPartyLiabilityInsurance(qint64 k);
    void chooseBreakageOfWindscreenInsurance(qint64 k);
    void chooseBodyScratchInsurance(qint64 k);

    // ---- presets and cover switches, each followed by recompute and redraw ----
    void pressBaseInsurance();
    void pressEconomicInsurance();
    void pressCompleteInsurance();
    void pressCustom();
    void switchValueChangeTextTextArrow(const QString& label);
    void switchValueChange(const QString& label);

    // ---- computation ----
    void count();
    void countBasePurchaseTax();
    void countBaseAll();
    void countInsurance();
    void countInsuranceAll();
    void countAllPay();
    void countDownPayment(qint64 ratio);
    void countMonthPay();
    // The loan principal in whole yuan, truncated; 0 when nothing is financed.
    qint32 countDaiKuanBenJin() const;
    void countLoanAllPayment();
    void countLoanPlusPayment();
    void updateForcedInsurance();
    void updateINewCarInsurancePrice();
    void updateINewCarInsurancePrice9Discount();

    // ---- what the rows read ----
    QString getBarePrice() const { return barePrice_; }
    QString getCarName() const { return carStyle_; }
    QString getBasePurchaseTax() const { return basePurchaseTax_; }
    QString getBaseBuyLicenseCost() const { return baseBuyLicenseCost_; }
    QString getBaseVehicleVesselUsedTax() const { return baseVehicleVesselUsedTax_; }
    QString getBaseCompulsoryInsuranceCost() const { return baseCompulsoryInsuranceCost_; }
    QString getBaseAll() const { return baseAll_; }
    QString getAllPay() const { return allPay_; }
    QString getDownPayment() const { return downPayment_; }
    QString getDownPaymentBare() const { return downPaymentBare_; }
    QString getDownPaymentRate() const { return downPaymentRateName_; }
    qint64 getRepaymentPeriodIndex() const { return repaymentPeriodIndex_; }
    QString getRepaymentPeriodName() const { return repaymentPeriodName_; }
    QString getRepayMonth() const { return repayMonth_; }
    QString getMonthRate() const { return monthRate_; }
    QString getMonthPay() const { return monthPay_; }
    QString getLoanTotal() const { return loanToTalPay_; }
    QString getLoanPlusPay() const { return loanPlusPay_; }
    QString getForcedInsurance() const { return forcedInsurance_; }
    QString getINewCarInsurancePrice() const { return inewCarInsurancePrice_; }
    QString getINewCarInsurancePrice9Discount() const { return inewCarInsurancePrice9Discount_; }
    int getInsuranceTabIndex() const { return covers_.current(); }
    int getCurInsuranceType() const { return covers_.current(); }
    QString getInsuranceAll() const { return covers_.slots().insuranceAll; }
    QString getThirdPartyLiabilityInsurance() const { return covers_.slots().thirdPartyLiabilityInsurance; }
    QString getVehicleDamageInsuranceXian() const { return covers_.slots().vehicleDamageInsuranceXian; }
    QString getTheftAndRobberyInsurance() const { return covers_.slots().theftAndRobberyInsurance; }
    QString getBoLiDanDuPoSuiXian() const { return covers_.slots().breakageOfWindscreenInsurance; }
    QString getSpontaneousLossInsurance() const { return covers_.slots().spontaneousLossInsurance; }
    QString getSpecialFaithItemOfExceptingFranchise() const {
        return covers_.slots().specialFaithItemOfExceptingFranchise;
    }
    QString getWuGuoZeRenXian() const { return covers_.slots().wuGuoZeRenXian; }
    QString getPassengersLiabilityInsurance() const { return covers_.slots().passengersLiabilityInsurance; }
    QString getBodyScratchInsurance() const { return covers_.slots().bodyScratchInsurance; }
    QString getWadingInsurance() const { return covers_.slots().wadingInsurance; }
    static QString getNoticeIcon();
    static QString getNoticeText();

    // What the pickers preselect.
    qint64 getBaseVehicleVesselUsedTaxNameIndex() const { return baseVehicleVesselUsedTaxNameIndex_; }
    qint64 getBaseCompulsoryInsuranceNameIndex() const { return baseCompulsoryInsuranceNameIndex_; }
    qint64 getDownPaymentRateIndex() const { return downPaymentRateIndex_; }
    const InsuranceSlots& currentSlots() const { return covers_.slots(); }

private:
    friend class Calculator; // the headless entry sets the loan indexes without their labels

    CoverBasis coverBasis() const { return {barePrice_, baseCompulsoryInsuranceNameIndex_}; }
    // A repayment-period table's value at the current period, 0 outside the table.
    double periodValue(const QStringList& table) const;

    std::function<void()> recountHook_;
    InsuranceCovers covers_;
    bool hadCount_ = false;

    QString barePrice_;
    QString carStyle_;
    QString basePurchaseTax_;
    QString baseBuyLicenseCost_;
    qint64 baseVehicleVesselUsedTaxNameIndex_ = 0;
    QString baseVehicleVesselUsedTax_;
    qint64 baseCompulsoryInsuranceNameIndex_ = 0;
    QString baseCompulsoryInsuranceCost_;
    QString baseAll_;
    QString allPay_;
    qint64 downPaymentRateIndex_ = 0;
    QString downPaymentRateName_;
    QString downPayment_;
    QString downPaymentBare_;
    qint64 repaymentPeriodIndex_ = 0;
    QString repaymentPeriodName_;
    QString repayMonth_;
    QString monthRate_;
    QString monthPay_;
    QString loanToTalPay_;
    QString loanPlusPay_;
    QString forcedInsurance_;
    QString inewCarInsurancePrice_;
    QString inewCarInsurancePrice9Discount_;
};
