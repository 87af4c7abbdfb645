#pragma once

#include <QString>
#include <QStringList>

// The calculator without a screen: the loan figures of a price at the default choices.
class Calculator {
public:
    // `price` in units of 10,000 yuan. Counts as the loan tab's "计算" does, with 30 % down
    // over 3 years, and returns the loan total, the down payment and the monthly payment (all
    // empty when the price comes to no whole yuan).
    static QStringList pricesCaculateForTotle(const QString& price);
};
