/*
 * Runs a temporary CalculatorModel with count() as its recount hook, so a single pressCountExt
 * fills in all the figures before they are read back.
 */
#include "calculator/Calculator.h"

#include "calculator/CalculatorAmount.h"
#include "calculator/CalculatorModel.h"

#include <QRegularExpression>

namespace {

// The single-precision number a text begins with, sign kept; 0 when it begins with none.
float leadingFloat(const QString& text) {
    // Text after the number is ignored: "12.5abc" gives 12.5.
    static const QRegularExpression leadingNumber(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = leadingNumber.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toFloat() : 0.0f;
}

} // namespace

QStringList Calculator::pricesCaculateForTotle(const QString& price) {
    CalculatorModel model;
    // Without the hook pressCountExt would compute nothing. Capturing by reference works because
    // the hook lives no longer than the model.
    model.setRecountHook([&model] { model.count(); });
    const float yuan = leadingFloat(price) * 10000.0f;
    // "12.5" becomes 125000; "1000000" would be 10,000,000,000 and is held at 2147483647.
    model.setBarePrice(QString::number(CalculatorAmount::toInt32(double(yuan))));
    model.downPaymentRateIndex_ = 0;
    model.repaymentPeriodIndex_ = 2;
    model.pressCountExt();
    return {model.getLoanTotal(), model.getDownPayment(), model.getMonthPay()};
}
