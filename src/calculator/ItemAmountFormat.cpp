#include "calculator/ItemAmountFormat.h"

#include "calculator/CalculatorAmount.h"

#include <QLocale>

QString ItemAmountFormat::grouped(const QString& value) {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(CalculatorAmount::integerValue(value));
}

QString ItemAmountFormat::groupedUnlessEmpty(const QString& value) {
    return value.isEmpty() ? value : grouped(value);
}

// Grouping keeps the sign, so the rule is read off the value itself: some locales write the
// minus as a sign no number reader takes.
QString ItemAmountFormat::shown(const QString& value) {
    return isNegative(value) ? QStringLiteral("0") : groupedUnlessEmpty(value);
}

bool ItemAmountFormat::isNegative(const QString& value) {
    return CalculatorAmount::integerValue(value) < 0;
}
