#pragma once

#include "calendar/CalendarDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakDelegate.h"

#include <QPointer>

class ImageView;
class Label;

// What a month grid and a strip page share: seven columns at the calendar's pitch, the
// selected date of the calendar screen, the one selection mark that moves to a pressed day,
// and the delegate that hears of presses.
class CalendarDaysView : public View {
    Q_OBJECT
public:
    static constexpr double kDaySize = 30;
    static constexpr double kRowHeight = 50;

    // The pitch of the seven columns on a screen `width` wide, and the left edge of column c.
    static double columnPitch(double width);
    static double columnLeft(int column, double width);
    // The key of a day, as the reminders' day field holds it: "2015-07-04".
    static QString dayKey(qint64 year, qint64 month, qint64 day);

    CalendarDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(CalendarDelegate* delegate) { delegate_.set(delegate); }
    qint64 curSelY = 0;
    qint64 curSelM = 0;
    qint64 curSelD = 0;

    ImageView* selectedImageView() const { return selectedImageView_; }
    Label* selectedLabelNumber() const { return selectedLabelNumber_; }
    // The day button of the selected date, met while laying out and pressed by updateCurSelBtn.
    Button* tempBtn() const { return tempBtn_; }

    // Presses the selected day's button when this view holds it, then forgets it.
    void updateCurSelBtn();
    // The tap on a day: moves the mark onto it and reports it.
    virtual void pressBtn(Button* button) = 0;

protected:
    explicit CalendarDaysView(const QRectF& frame = QRectF());

    // A clear day button in the day font at its column, titled `title`.
    static Button* makeDayButton();
    void titleDay(Button* button, const QString& title, bool isToday) const;
    void makeMark();
    // Puts the mark over `button`, showing its number, in red when the day is today.
    void markButton(Button* button, bool isToday);
    static bool isCurrentMonth(qint64 year, qint64 month);
    static qint64 today();

    QPointer<Button> tempBtn_;

private:
    WeakDelegate<CalendarDelegate> delegate_;
    ImageView* selectedImageView_ = nullptr;
    Label* selectedLabelNumber_ = nullptr;
};
