#pragma once

#include "calendar/AddCalendarController.h"

// "查看提醒": a stored reminder in the editor's form, to change ("确定") or delete ("删除提醒").
// A change keeps the reminder's id, so its row and its notification's "NotificationID" stay;
// the old notification gives way to the new one only once the row is written. A delete
// removes the row first and cancels the notification after. A failed write changes neither
// and says so, and the screen stays.
class EventDetailControllerNew : public AddCalendarController {
    Q_OBJECT
public:
    explicit EventDetailControllerNew(QObject* parent = nullptr);

    void setCalendarData(const CalendarEventData& data) { calendarData_ = data; }
    const CalendarEventData& calendarData() const { return calendarData_; }

    void pressModify();
    void pressDelete();
    void navRightItemPressed() override;

    Button* deleteButton() const { return deleteButton_; }

protected:
    void viewDidLoad() override;

private:
    void fillForm();
    void pop();

    CalendarEventData calendarData_;
    Button* deleteButton_ = nullptr;
    bool writing_ = false;
};
