#pragma once

#include "detail/CustomerDetailEntity.h"
#include "detail/CustomerDetailHeaderViewDelegate.h"
#include "kit/base/BaseView.h"
#include "platform/ui/WeakDelegate.h"

class Button;
class CircleHeadView;
class ImageView;
class Label;
class ShimmeringView;

// The panel at the top of a customer's detail page: the head picture, the name with where the
// phone number is registered (on one line when both fit 200 points, else the place on a
// second line), and in a darker strip the level or decisive state, the phone number and the
// customer's next reminder. Tapping anywhere on it tells the delegate.
class CustomerDetailHeaderView : public BaseView {
    Q_OBJECT
public:
    static constexpr double kHeight = 110;

    explicit CustomerDetailHeaderView(const QRectF& frame = QRectF()) : BaseView(frame) {}

    CustomerDetailHeaderViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(CustomerDetailHeaderViewDelegate* delegate) { delegate_.set(delegate); }

    // Shown from the next refreshUI_All.
    void setCustomerDetailData(const CustomerDetailEntity& detail) { customerDetailData_ = detail; }
    const CustomerDetailEntity& customerDetailData() const { return customerDetailData_; }
    // The reminder's event and time texts; an empty event hides both. Shown from the next
    // refreshUI_event and refreshUI_eventTime.
    void setEventname(const QString& eventname) { eventname_ = eventname; }
    void setEventtime(const QString& eventtime) { eventtime_ = eventtime; }
    QString eventname() const { return eventname_; }
    QString eventtime() const { return eventtime_; }

    void alloc_All() override;
    void addSubview_All() override;
    void refreshUI_All() override;
    void refreshUI_event();
    void refreshUI_eventTime();

    void headerViewDidTapped();

    bool isTwoLine() const { return isTwoLine_; }
    // The badge: a decisive state ("成交", "战败", "到店"), else the level, else "未知".
    static QString badgeText(const CustomerDetailEntity& detail);

    ImageView* backview() const { return backview_; }
    CircleHeadView* headview() const { return headview_; }
    ShimmeringView* shimmeringNameView() const { return shimmeringNameView_; }
    Label* name() const { return name_; }
    ShimmeringView* shimmeringLocationView() const { return shimmeringLocationView_; }
    Label* location() const { return location_; }
    Button* editBtn() const { return editBtn_; }
    View* darkBackView() const { return darkBackView_; }
    Label* marklevel() const { return marklevel_; }
    Label* phone() const { return phone_; }
    Label* event() const { return event_; }
    Label* eventTime() const { return eventTime_; }

private:
    void refreshUI_self();
    void refreshUI_backview();
    void refreshUI_headview();
    void refreshUI_pre_name();
    void refreshUI_shimeringView();
    void refreshUI_name();
    void refreshUI_shimeringLocationView();
    void refreshUI_location();
    void refreshUI_darkBackView();
    void refreshUI_marklevel();
    void refreshUI_phone();
    void refreshUI_editBtn();

    WeakDelegate<CustomerDetailHeaderViewDelegate> delegate_;
    CustomerDetailEntity customerDetailData_;
    QString eventname_;
    QString eventtime_;
    bool isTwoLine_ = false;
    // The texts the name rule picks for the two lines.
    QString nameText_;
    QString locationText_;

    ImageView* backview_ = nullptr;
    CircleHeadView* headview_ = nullptr;
    ShimmeringView* shimmeringNameView_ = nullptr;
    Label* name_ = nullptr;
    ShimmeringView* shimmeringLocationView_ = nullptr;
    Label* location_ = nullptr;
    Button* editBtn_ = nullptr;
    View* darkBackView_ = nullptr;
    Label* marklevel_ = nullptr;
    Label* phone_ = nullptr;
    Label* event_ = nullptr;
    Label* eventTime_ = nullptr;
};
