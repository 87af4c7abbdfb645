#pragma once

#include "calendar/CalendarCore.h"
#include "calendar/CalendarDelegate.h"
#include "calendar/CalendarEventData.h"
#include "calendar/DatePack.h"
#include "calendar/MCustomer.h"
#include "customers/CustomerBookSelectedDelegate.h"
#include "kit/base/KQViewController.h"
#include "platform/ui/WeakDelegate.h"

#include <QDateTime>
#include <QList>
#include <optional>

class Button;
class CircleHeadView;
class CustomerBookEntity;
class CustomerDetailEntity;
class DatePicker;
class Label;
class ScrollView;
class TextField;
class View;

// "添加提醒": the salesperson sets a reminder for a customer: an event type (five fixed ones,
// or an own text of about 21 characters), the event date and time, and how long before it
// the phone should alert. Saving stores the reminder, schedules its notification when the
// alert time is still ahead, tells the customer lists, and closes the screen. Opened from the
// calendar for its selected day, or from a customer's page with that customer.
class AddCalendarController : public KQViewController, public CustomerBookSelectedDelegate {
    Q_OBJECT
public:
    explicit AddCalendarController(QObject* parent = nullptr);

    static const QStringList& eventTypes();   // "联系", "到店", "试驾", "提车", "首保"
    static const QString& ownTextType();      // "自定义"
    static const QStringList& noticeLabels(); // the six offered offsets, "准时" first
    static constexpr int kOwnTextLimit = 20;

    // Only the day is taken; the time of day is the clock's when the screen opens.
    void setForInitDatePack(const DatePack& pack) {
        forInitDatePack_ = pack;
        hasDatePack_ = true;
    }
    const DatePack& forInitDatePack() const { return forInitDatePack_; }
    void setCalendarDelegate(CalendarDelegate* delegate) { calendarDelegate_.set(delegate); }
    CalendarDelegate* calendarDelegate() const { return calendarDelegate_.get(); }

    // The customer to remind about, from the picker or from the customer's page; the alias is
    // shown when there is one. May come before the screen shows.
    void selectedCustomer(qint64 cid, const QString& name, const QString& alias, int sex);
    void selectedCustomer(const CustomerBookEntity& customer) override;
    void selectedCustomer(const CustomerDetailEntity& customer);

    // Actions of the form.
    void CustomerScheduleBtnsClicked(Button* button);
    void NoticeBtnsClicked(Button* button);
    void pressChooseCustomer();
    void pressQiTaExt();
    void pressSure();
    void navRightItemPressed() override;
    // Makes 09:00 or 13:00 of this week's Saturday or Sunday (index 0-3, the quick buttons'
    // order) the event time, and draws that quick button chosen.
    void pressTimeChangeChooseDate(int index);

    // The notice offsets applied to the current choice.
    qint64 noticeTimeToSec() const;
    QDateTime getFinalDate(const QDateTime& date) const;
    QString finalTime() const;
    // Schedules the notification of the reminder the form describes, stored as `theLastID`, for
    // customer `cid`, firing at `fireDate`; only when that is still ahead. True when scheduled.
    bool addEventNotify(const QDateTime& fireDate, qint64 cid) const;
    void updateEventSelfDefine();
    void chooseDateExt(const QDateTime& date);
    void saveDateToForInitDatePack(const QDateTime& date);

    // State, for the screens built on this one and for tests.
    const std::optional<MCustomer>& customer() const { return customer_; }
    const QString& event() const { return event_; }
    const QString& eventSelfDefine() const { return event_self_define_; }
    const QDateTime& curDate() const { return curDate_; }
    const QString& noticeTimeString() const { return noticeTimeString_; }
    qint64 theLastID() const { return theLastID_; }
    int dataSex() const { return data_sex_; }

    const QList<Button*>& CustomerScheduleBtns() const { return customerScheduleBtns_; }
    Button* qita() const { return qita_; }
    const QList<Button*>& NoticeBtns() const { return noticeBtns_; }
    QList<Button*> timeButtons() const { return {timeA_, timeB_, timeC_, timeD_}; }
    TextField* textView() const { return textView_; }
    Label* name() const { return name_; }
    CircleHeadView* headview() const { return headview_; }
    Label* chooseTimeLabelNew() const { return chooseTimeLabelNew_; }
    DatePicker* datePicker() const { return datePicker_; }
    Label* datePickerLabel() const { return datePickerLabel_; }
    ScrollView* scrollview() const { return scrollview_; }
    View* backView() const { return backView_; }

    static QString minuteText(const QDateTime& date); // "yyyy-MM-dd HH:mm"

protected:
    void viewDidLoad() override;
    // Where the form's last control ends, in the scroll view's content.
    double formBottom() const { return formBottom_; }
    // The record the form describes, for the signed-in salesperson.
    CalendarEventData eventFromForm() const;
    // Selects the control of `event` and `offset` as a tap would; unknown ones leave the
    // defaults.
    void selectEventType(const QString& type);
    void selectNotice(const QString& label);
    // A one-line prompt for 3 s.
    static void tell(const QString& text);
    void setTheLastID(qint64 id) { theLastID_ = id; }
    // Makes `date` the event time and shows it on the top label, the wheels and their label;
    // no quick button stays chosen.
    void showEventTime(const QDateTime& date);

private:
    void buildForm();
    Label* addSectionTitle(const QString& text, double top);
    Button* addChoiceButton(const QString& title, const QRectF& frame);
    void drawEventButtonsUnselected();
    void drawNoticeButtonsUnselected();
    void drawTimeButtonsUnselected();
    void showCustomer();
    void openCustomerPicker();
    void pressAdd();
    void pickerChanged();

    std::optional<MCustomer> customer_;
    QString event_;
    QString event_self_define_;
    QDateTime curDate_;
    QString noticeTimeString_;
    DatePack forInitDatePack_;
    bool hasDatePack_ = false;
    qint64 theLastID_ = 0;
    int data_sex_ = 0;
    CalendarCore::Weekend timeNumber_{};
    WeakDelegate<CalendarDelegate> calendarDelegate_;

    ScrollView* scrollview_ = nullptr;
    View* backView_ = nullptr;
    CircleHeadView* headview_ = nullptr;
    View* line_ = nullptr;
    Label* name_ = nullptr;
    QList<Button*> customerScheduleBtns_;
    Button* qita_ = nullptr;
    TextField* textView_ = nullptr;
    Button* timeA_ = nullptr;
    Button* timeB_ = nullptr;
    Button* timeC_ = nullptr;
    Button* timeD_ = nullptr;
    Label* chooseTimeLabelNew_ = nullptr;
    DatePicker* datePicker_ = nullptr;
    Label* datePickerLabel_ = nullptr;
    QList<Button*> noticeBtns_;
    double formBottom_ = 0;
};
