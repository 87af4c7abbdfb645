#pragma once

#include "calculator/ItemViewBase.h"

// Row type 9: the full-payment total at the head of its tab.
class NoticeFullAmountView : public ItemViewBase {
    Q_OBJECT
public:
    NoticeFullAmountView();

    void updateName(const QString& name);
    void updatePrice(const QString& price);
    Label* priceLabel() const { return priceLabel_; }

private:
    Label* nameLabel_;
    Label* priceLabel_;
};
