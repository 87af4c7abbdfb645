#pragma once

#include "calculator/ItemViewBase.h"

#include <array>

// Row type 15: the loan figures in four columns (down payment, monthly payment, total, extra
// cost). Long figures switch the four values to a smaller bold font.
class NoticeLoanView : public ItemViewBase {
    Q_OBJECT
public:
    NoticeLoanView();

    void setBarePriceNumber(qint64 length);
    void updateDownPaymentTitle(const QString& text) { setTitle(0, text); }
    void updateDownPayment(const QString& text);
    void updateMonthPayTitle(const QString& text) { setTitle(1, text); }
    void updateMonthPay(const QString& text) { setValue(1, text); }
    void updateTotalTitle(const QString& text) { setTitle(2, text); }
    void updateTotal(const QString& text) { setValue(2, text); }
    void updateExcessPayTitle(const QString& text) { setTitle(3, text); }
    void updateExcessPay(const QString& text) { setValue(3, text); }

    Label* valueLabel(int column) const { return values_.at(column); }
    Label* titleLabel(int column) const { return titles_.at(column); }

private:
    void setTitle(int column, const QString& text);
    void setValue(int column, const QString& text);
    void refreshFont();

    std::array<Label*, 4> titles_{};
    std::array<Label*, 4> values_{};
    qint64 barePriceNumber_ = 0;
    QString downPayment_;
};
