#pragma once

#include <QStringList>

// The calculator's constant tables. Each call returns a fresh list; the name and value lists
// of one choice are aligned by index.
class CalculatorTables {
public:
    // Displacement classes and their yearly vehicle-and-vessel tax.
    static QStringList radioPannelDataCheChuanShiYongShuiName();
    static QStringList radioPannelDataCheChuanShiYongShui();

    // Seat classes and their compulsory insurance.
    static QStringList radioPannelDataCompulsoryInsuranceName();
    static QStringList radioPannelDataCompulsoryInsurance();

    // Down-payment ratios.
    static QStringList radioPannelDataDownPaymentRateName();
    static QStringList radioPannelDataDownPaymentRate();

    // Repayment periods: labels, years, yearly rates.
    static QStringList radioPannelDataRepaymentPeriodName();
    static QStringList radioPannelDataRepaymentPeriod();
    static QStringList radioPannelDataMonthRate();

    // Third-party amounts and premiums for up to six seats and for more.
    static QStringList radioPannelDataThirdPartyLiabilityInsuranceName();
    static QStringList radioPannelDataThirdPartyLiabilityInsurance6Down();
    static QStringList radioPannelDataThirdPartyLiabilityInsurance6Up();

    // Glass origins: imported, domestic.
    static QStringList radioPannelDataBoLiDanDuPoSuiXian();

    // Body-scratch amounts and premiums by price bracket.
    static QStringList radioPannelDataCheShenHuaHenName();
    static QStringList radioPannelDataCheShenHuaHenPrice0Wto30W();
    static QStringList radioPannelDataCheShenHuaHenPrice30Wto50W();
    static QStringList radioPannelDataCheShenHuaHenPrice50Wto9999W();
};
