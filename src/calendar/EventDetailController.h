#pragma once

#include "calendar/CalendarDelegate.h"
#include "calendar/CalendarEventData.h"
#include "kit/base/KQViewController.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>

class Button;
class Label;
class ScrollView;
class TextView;

// A reminder shown read-only, with a button to delete it: the older form of the reminder
// detail. It knows the event types "试驾", "到店", "跟踪" and "自定义". No screen opens it.
class EventDetailController : public KQViewController {
    Q_OBJECT
public:
    explicit EventDetailController(QObject* parent = nullptr);

    void setData(const CalendarEventData& data) { data_ = data; }
    const CalendarEventData& data() const { return data_; }
    void setCalendarDelegate(CalendarDelegate* delegate) { calendarDelegate_.set(delegate); }

    void pressDelete();

    Label* name() const { return name_; }
    Button* shijia() const { return shijia_; }
    Button* daodian() const { return daodian_; }
    Button* genzong() const { return genzong_; }
    Button* zidingyi() const { return zidingyi_; }
    TextView* zidingyiTextView() const { return zidingyiTextView_; }
    Label* timeChoose() const { return timeChoose_; }
    Label* notifyLabel() const { return notifyLabel_; }
    Button* deleteButton() const { return deleteButton_; }
    ScrollView* scrollview() const { return scrollview_; }

protected:
    void viewDidLoad() override;

private:
    void buildLayout();
    Button* addButton(const QString& title, const QRectF& frame);
    Label* addLabel(const QString& text, const QRectF& frame);

    CalendarEventData data_;
    WeakDelegate<CalendarDelegate> calendarDelegate_;
    bool deleting_ = false;

    ScrollView* scrollview_ = nullptr;
    Label* name_ = nullptr;
    Button* shijia_ = nullptr;
    Button* daodian_ = nullptr;
    Button* genzong_ = nullptr;
    Button* zidingyi_ = nullptr;
    TextView* zidingyiTextView_ = nullptr;
    QList<Button*> times_;
    Label* timeChoose_ = nullptr;
    Label* notifyLabel_ = nullptr;
    Button* deleteButton_ = nullptr;
};
