/*
 * Supplies the calculator's labels, amounts and rates as text, built afresh on each call. A choice
 * is kept as a list index, so a label list and its value lists must keep the same length and
 * order: index 2 is "1.6-2.0L(含)" among the displacement labels and "480" among their taxes.
 */
#include "calculator/CalculatorTables.h"

QStringList CalculatorTables::radioPannelDataCheChuanShiYongShuiName() {
    return {"1.0L(含)以下", "1.0-1.6L(含)", "1.6-2.0L(含)", "2.0-2.5L(含)",
            "2.5-3.0L(含)", "3.0-4.0L(含)", "4.0L以上"};
}

QStringList CalculatorTables::radioPannelDataCheChuanShiYongShui() {
    return {"300", "420", "480", "900", "1920", "3480", "5280"};
}

QStringList CalculatorTables::radioPannelDataCompulsoryInsuranceName() {
    return {"家用6座以下", "家用6座以上"};
}

QStringList CalculatorTables::radioPannelDataCompulsoryInsurance() {
    return {"950", "1100"};
}

QStringList CalculatorTables::radioPannelDataDownPaymentRateName() {
    return {"30%", "40%", "50%", "60%", "70%", "80%", "90%"};
}

QStringList CalculatorTables::radioPannelDataDownPaymentRate() {
    return {"0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9"};
}

QStringList CalculatorTables::radioPannelDataRepaymentPeriodName() {
    return {"1年", "2年", "3年", "4年", "5年"};
}

QStringList CalculatorTables::radioPannelDataRepaymentPeriod() {
    return {"1", "2", "3", "4", "5"};
}

// Yearly rates as fractions, aligned with the periods of one to five years: index 2, three years,
// gives 0.0665, that is 6.65 percent a year.
QStringList CalculatorTables::radioPannelDataMonthRate() {
    return {"0.065", "0.0665", "0.0665", "0.0690", "0.0690"};
}

QStringList CalculatorTables::radioPannelDataThirdPartyLiabilityInsuranceName() {
    return {"5万", "10万", "20万", "50万", "100万"};
}

QStringList CalculatorTables::radioPannelDataThirdPartyLiabilityInsurance6Down() {
    return {"516", "746", "924", "1252", "1630"};
}

// Covers the same five amounts as the six-seat list, so one index serves both seat classes: "20万"
// at index 2 costs 924 there and 821 here.
QStringList CalculatorTables::radioPannelDataThirdPartyLiabilityInsurance6Up() {
    return {"478", "674", "821", "1094", "1425"};
}

QStringList CalculatorTables::radioPannelDataBoLiDanDuPoSuiXian() {
    return {"进口", "国产"};
}

QStringList CalculatorTables::radioPannelDataCheShenHuaHenName() {
    return {"2千", "5千", "1万", "2万"};
}

QStringList CalculatorTables::radioPannelDataCheShenHuaHenPrice0Wto30W() {
    return {"400", "570", "760", "1140"};
}

QStringList CalculatorTables::radioPannelDataCheShenHuaHenPrice30Wto50W() {
    return {"585", "900", "1170", "1780"};
}

QStringList CalculatorTables::radioPannelDataCheShenHuaHenPrice50Wto9999W() {
    return {"850", "1100", "1500", "2250"};
}
