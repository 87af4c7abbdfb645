#pragma once

#include "calculator/ItemViewBase.h"

// Row type 17: the new-car insurance price and its 90 % price, one line each.
class NoticeInsuranceView : public ItemViewBase {
    Q_OBJECT
public:
    NoticeInsuranceView();

    void updateFirstName(const QString& text);
    void updateFirstPrice(const QString& text);
    void updateSecondName(const QString& text);
    void updateSecondPrice(const QString& text);
    Label* firstPriceLabel() const { return firstPriceLabel_; }
    Label* secondPriceLabel() const { return secondPriceLabel_; }

private:
    Label* firstNameLabel_;
    Label* firstPriceLabel_;
    Label* secondNameLabel_;
    Label* secondPriceLabel_;
};
