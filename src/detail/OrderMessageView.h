#pragma once

#include "detail/OrderDetailEntity.h"
#include "kit/base/BaseView.h"

class Label;

// An order of the customer in the timeline: a bubble at the left of its row with the car in
// the first line and the time and kind of order below, in orange.
class OrderMessageView : public BaseView {
    Q_OBJECT
public:
    explicit OrderMessageView(const QRectF& frame = QRectF()) : BaseView(frame) {}

    // Shown from the next refreshUI_All.
    void setEntity(const OrderDetailEntity& entity) { entity_ = entity; }
    const OrderDetailEntity& entity() const { return entity_; }

    void alloc_All() override;
    void addSubview_All() override;
    void refreshUI_All() override;

    double countHeight() const { return countHeight(entity_); }
    double countWidth() const { return countWidth(entity_); }
    // The bubble's size for a record, measured with no view.
    static double countHeight(const OrderDetailEntity& entity);
    static double countWidth(const OrderDetailEntity& entity);

    // The car's name, "未知车型" without one; "客户询价订单" and the like for the order's type.
    static QString carText(const OrderDetailEntity& entity);
    static QString orderText(const OrderDetailEntity& entity);

    Label* carname() const { return carname_; }
    Label* time() const { return time_; }
    Label* ordertype() const { return ordertype_; }

private:
    static QSizeF countPart1Size(const OrderDetailEntity& entity);
    static QSizeF countPart2Size(const OrderDetailEntity& entity);

    void refreshUI_self();
    void refreshUI_carname();
    void refreshUI_time();
    void refreshUI_ordertype();

    OrderDetailEntity entity_;
    Label* carname_ = nullptr;
    Label* time_ = nullptr;
    Label* ordertype_ = nullptr;
};
