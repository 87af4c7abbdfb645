#pragma once

#include "customers/CustomerBookEntity.h"
#include "kit/base/BaseView.h"

class CircleHeadView;
class ImageView;
class Label;

// The card of one customer-book entry in every customer list: the head by sex, the name
// with its level badge and, for a defeat, a deal or a store visit, a state badge; the last
// contact time, the reminder mark, the phone's home location, the wished car and the last
// follow-up note, on the card picture. Built once with initView; setData and refreshUI_All
// fill it, again for each entry a reused card shows. Later parts are placed from the frames
// of earlier ones, so refreshUI_All lays them out in one fixed order.
class CustomerView : public BaseView {
    Q_OBJECT
public:
    static constexpr double kHeight = 125;
    static constexpr double kBackHeight = 118;
    static constexpr double kNameMaxWidth = 75;
    // What the state badge leaves free to the card picture's right edge.
    static constexpr double kBadgeRoom = 30;

    // `rightInset` widens the card's right margin for a column laid over the row's right edge,
    // such as a table's section index.
    explicit CustomerView(double width = 320, double rightInset = 0);

    const CustomerBookEntity& data() const { return data_; }
    void setData(const CustomerBookEntity& data) { data_ = data; }

    void alloc_All() override;
    void addSubview_All() override;
    void refreshUI_All() override;

    ImageView* backView() const { return backView_; }
    CircleHeadView* headView() const { return headView_; }
    Label* name() const { return name_; }
    Label* level() const { return level_; }
    Label* state() const { return state_; }
    Label* time() const { return time_; }
    Label* line() const { return line_; }
    ImageView* eventLabel() const { return eventLabel_; }
    Label* province() const { return province_; }
    Label* wishCar() const { return wishCar_; }
    Label* lastNotes() const { return lastNotes_; }

    // The badge colour of a follow-up state, invalid for the states that show no badge.
    static QColor stateBadgeColor(const QString& tracestate);

private:
    double backWidth() const { return width_ - 20 - rightInset_; }
    void refreshCard();
    void refreshHead();
    void refreshName();
    void refreshLevel();
    void refreshState();
    void refreshTime();
    void refreshEvent();
    void refreshProvince();
    void refreshWishCar();
    void refreshLastNotes();

    CustomerBookEntity data_;
    double width_;
    double rightInset_;
    // The reminder mark's right edge as last shown; 0 until it first shows.
    double eventRight_ = 0;
    ImageView* backView_ = nullptr;
    CircleHeadView* headView_ = nullptr;
    Label* name_ = nullptr;
    Label* level_ = nullptr;
    Label* state_ = nullptr;
    Label* time_ = nullptr;
    Label* line_ = nullptr;
    ImageView* eventLabel_ = nullptr;
    Label* province_ = nullptr;
    Label* wishCar_ = nullptr;
    Label* lastNotes_ = nullptr;
};
