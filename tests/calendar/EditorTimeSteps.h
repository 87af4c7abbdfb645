#pragma once

#include "calendar/AddCalendarController.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QList>
#include <optional>

// A minute of a day in the device's time zone.
inline QDateTime minuteAt(int year, int month, int day, int hour, int minute = 0) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Clock::timeZone());
}

// What the salesperson does to the reminder editor's time: a tap on one of the quick times, in
// the buttons' order, or a turn of the hour wheel one hour on.
enum class TimeStep { SaturdayMorning, SaturdayAfternoon, SundayMorning, SundayAfternoon, HourWheel };

inline void take(AddCalendarController* editor, TimeStep step) {
    if (step == TimeStep::HourWheel) {
        DatePicker* picker = editor->datePicker();
        editor->scrollview()->scrollRectToVisible(picker->frame(), false);
        Finger::tap(picker, picker->rowRect(DatePicker::Column::Hour, 1).center());
        return;
    }
    Button* button = editor->timeButtons()[int(step)];
    editor->scrollview()->scrollRectToVisible(button->frame(), false);
    Finger::tap(button);
}

inline void take(AddCalendarController* editor, const QList<TimeStep>& steps) {
    for (TimeStep step : steps) {
        take(editor, step);
    }
}

// The editor shows `time` on its top label, on the wheels and their label, and in its date pack;
// the quick button `chosen` alone looks chosen, in the blue of the time, the others as they open
// (none chosen when `chosen` is empty).
inline void expectShows(const AddCalendarController* editor, const QDateTime& time,
                        std::optional<int> chosen) {
    const QString minute = AddCalendarController::minuteText(time);
    EXPECT_EQ(AddCalendarController::minuteText(editor->curDate()), minute);
    EXPECT_EQ(editor->chooseTimeLabelNew()->text(), time.toString(QStringLiteral("yyyy年MM月dd日 HH:mm")));
    EXPECT_EQ(editor->datePickerLabel()->text(), minute);
    EXPECT_EQ(AddCalendarController::minuteText(editor->datePicker()->date()), minute);
    const DatePack& pack = editor->forInitDatePack();
    EXPECT_EQ(
        QString::asprintf("%04lld-%02lld-%02lld %02lld:%02lld", pack.y, pack.m, pack.d, pack.HH, pack.mm),
        minute);
    const QList<Button*> buttons = editor->timeButtons();
    for (int index = 0; index < buttons.size(); ++index) {
        SCOPED_TRACE(testing::Message() << "quick time " << index);
        const Button* button = buttons[index];
        const bool isChosen = chosen == index;
        EXPECT_EQ(button->isSelected(), isChosen);
        EXPECT_EQ(button->titleLabel()->textColor(),
                  isChosen ? KQFlatSettings::reminderTimeText() : KQFlatSettings::reminderChoiceIdle());
        EXPECT_EQ(button->borderWidth() > 0, isChosen);
        if (isChosen) {
            EXPECT_EQ(button->borderColor(), KQFlatSettings::reminderTimeText());
        }
        EXPECT_EQ(button->titleLabel()->font(), KQFlatSettings::reminderQuickTimeFont());
    }
}
