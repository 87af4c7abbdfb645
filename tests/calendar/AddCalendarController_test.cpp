/*
 * Works the reminder editor as a user would: it is opened for a day or from a customer's page, its
 * buttons and wheels are pressed in the window, and 确定 saves. A save shows in the stored events,
 * the scheduled notifications and the fixture's `added` list, and the tests read all three. The
 * clock is a set one, so times can be compared to the minute. A save needs a customer, given
 * through selectedCustomer() before or after the editor opens; without one it ends in a prompt.
 */
#include "EditorTimeSteps.h"
#include "ReminderScreensFixture.h"

#include "support/QtPrinters.h"

#include "calendar/AddCalendarController.h"
#include "customers/CustomerBookSelectedController.h"
#include "detail/CustomerDetailEntity.h"
#include "detail/CustomerDetailOpeners.h"
#include "kit/widgets/CircleHeadView.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "support/Finger.h"
#include "support/ScreenShots.h"
#include "support/Ui.h"

#include <QLineEdit>

namespace {

class ReminderEditor : public ReminderScreensFixture {
protected:
    // The editor as the calendar opens it for `day`, the pack's 09:00 being ignored.
    AddCalendarController* open(const QDate& day = QDate(2015, 7, 3)) {
        auto* editor = new AddCalendarController;
        DatePack pack;
        pack.y = day.year();
        pack.m = day.month();
        pack.d = day.day();
        // Differs from the clock's time on purpose, so that a test can see which of the two wins.
        pack.HH = 9;
        pack.mm = 0;
        editor->setForInitDatePack(pack);
        return push(editor);
    }

    AddCalendarController* openWithCustomer(const QDate& day = QDate(2015, 7, 3)) {
        auto* editor = new AddCalendarController;
        // This id does not fit into 32 bits, so narrowing it anywhere on the way to the store or
        // the notification would fail the comparisons.
        editor->selectedCustomer(9'000'000'001, QStringLiteral("王五"), QString(), 1);
        DatePack pack;
        pack.y = day.year();
        pack.m = day.month();
        pack.d = day.day();
        // The hour and minute are left as DatePack has them, since the editor takes the clock's
        // time anyway.
        editor->setForInitDatePack(pack);
        return push(editor);
    }

    // The editor as a customer's page opens it, on the clock's day.
    AddCalendarController* openFromCustomerPage() {
        CustomerDetailEntity customer;
        customer.cid = 4242;
        customer.name = QStringLiteral("赵六");
        customer.sex = 1;
        const QDate today = Clock::now().date();
        DatePack preset;
        preset.y = today.year();
        preset.m = today.month();
        preset.d = today.day();
        preset.HH = 9;
        // static_cast checks nothing at run time, so this relies on reminderEditor() returning an
        // AddCalendarController.
        return push(
            static_cast<AddCalendarController*>(CustomerDetailOpeners::reminderEditor(preset, customer)));
    }

    // The result tells only that the button was pressed. It is true for a refused or failed save
    // as well, so the tests have to look at the store or the prompt to learn the outcome.
    bool save() { return Ui::press(&window, QStringLiteral("确定")); }

    // Scrolls the form to the notice buttons, the last of it, and taps the one titled `label`.
    bool pressNotice(AddCalendarController* editor, const char* label) {
        // Scrolls without animation, so that the buttons are in place when the press follows at
        // once.
        editor->scrollview()->scrollRectToVisible(editor->NoticeBtns().last()->frame(), false);
        return Ui::press(&window, QString::fromUtf8(label));
    }
};

TEST_F(ReminderEditor, OpenedForAnotherDayTakesThatDayAtTheClocksTime) {
    AddCalendarController* editor = open();
    // Only the day comes from the pack. The clock reads 15:37:20, and the seconds are dropped as
    // well.
    EXPECT_EQ(editor->curDate(), QDateTime(QDate(2015, 7, 3), QTime(15, 37), Clock::timeZone()));
    EXPECT_EQ(editor->chooseTimeLabelNew()->text(), "2015年07月03日 15:37");
    EXPECT_EQ(editor->datePicker()->date(), editor->curDate()) << "the wheels start on the event time";
    EXPECT_EQ(editor->datePickerLabel()->text(), "2015-07-03 15:37");
    EXPECT_EQ(editor->forInitDatePack().d, 3);
    // The editor writes the time back into its pack: the 9 given on opening has become 15.
    EXPECT_EQ(editor->forInitDatePack().HH, 15);
    EXPECT_EQ(editor->forInitDatePack().mm, 37);
}

TEST_F(ReminderEditor, StartsOnContactAndOnTime) {
    AddCalendarController* editor = open();
    EXPECT_EQ(editor->event(), "联系");
    EXPECT_EQ(editor->eventSelfDefine(), "联系");
    EXPECT_EQ(editor->noticeTimeString(), "准时");
    EXPECT_TRUE(editor->CustomerScheduleBtns().first()->isSelected());
    EXPECT_TRUE(editor->NoticeBtns().first()->isSelected());
    EXPECT_EQ(editor->NoticeBtns().size(), 6);
    // Three notice buttons to a row, 10 points in, the gap of the rule between them.
    EXPECT_EQ(editor->NoticeBtns()[0]->frame().left(), 10);
    // Button 3 opens the second row and so starts at the same left edge as button 0.
    EXPECT_EQ(editor->NoticeBtns()[3]->frame().left(), 10);
    const double width = editor->NoticeBtns()[0]->frame().width();
    // With a width of 80, for example, the gap would be (280 - 240) / 2 = 20, and the third button
    // would start at 10 + 2 * 100 = 210.
    const double gap = std::trunc((320 - 40 - 3 * width) / 2);
    EXPECT_EQ(editor->NoticeBtns()[2]->frame().left(), 10 + 2 * (width + gap));
}

TEST_F(ReminderEditor, SavingWithoutACustomerAsksForOneAndStoresNothing) {
    AddCalendarController* editor = open();
    ASSERT_TRUE(save());
    EXPECT_EQ(promptText(), "请选择用户");
    EXPECT_TRUE(reminders()->getAllEvent().isEmpty());
    // The editor stays on top, so the user can still choose a customer and save again.
    EXPECT_EQ(top(), editor);
    EXPECT_TRUE(added.isEmpty());
}

TEST_F(ReminderEditor, SavingStoresTheChoicesSchedulesTheAlertAndTellsTheCustomerLists) {
    AddCalendarController* editor = openWithCustomer();
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("试驾")));
    ScreenShots::save(&window, QStringLiteral("calendar-editor"));
    ASSERT_TRUE(pressNotice(editor, "提前1小时"));
    ScreenShots::save(&window, QStringLiteral("calendar-editor-notice"));
    ASSERT_TRUE(save());

    const QList<CalendarEventData> stored = reminders()->getAllEvent();
    ASSERT_EQ(stored.size(), 1);
    const CalendarEventData& row = stored.first();
    EXPECT_EQ(row.sellerID, kSeller);
    EXPECT_EQ(row.clientID, 9'000'000'001) << "customer ids above 2^31 survive";
    EXPECT_EQ(row.name, "王五");
    // For a ready-made choice both columns hold the button's title; they differ only for an own
    // text.
    EXPECT_EQ(row.event, "试驾");
    EXPECT_EQ(row.event_self_define, "试驾");
    EXPECT_EQ(row.time, "2015-07-03 15:37");
    EXPECT_EQ(row.timeoffset, "提前1小时");
    // The time of the alert, one hour before the event at 15:37. The event's own time is kept
    // beside it in `time`.
    EXPECT_EQ(row.timefinal, "2015-07-03 14:37");
    EXPECT_EQ(row.timeYMD, "2015-07-03");
    EXPECT_EQ(editor->theLastID(), row.ID);

    ASSERT_EQ(scheduled().size(), 1);
    // The notification carries the id of the stored row, which links the two.
    EXPECT_EQ(idOf(scheduled().first(), "NotificationID"), row.ID);
    EXPECT_EQ(idOf(scheduled().first(), "cId"), 9'000'000'001);
    EXPECT_EQ(idOf(scheduled().first(), "sId"), kSeller);
    // The whole list is compared, so one save must tell the customer lists exactly once.
    EXPECT_EQ(added, QVariantList{QVariant::fromValue(qint64(9'000'000'001))});
    EXPECT_EQ(top()->title(), "我的") << "the editor closed";
}

// The alert time is a whole minute, while the clock is 20 seconds into 15:37. An alert at 15:37:00
// today is therefore already past, and that holds as well for an event tomorrow with a day's
// notice. With an hour's notice, tomorrow's event alerts at 14:37 tomorrow and is scheduled.
TEST_F(ReminderEditor, ANotificationIsScheduledOnlyWhileTheAlertTimeIsAhead) {
    struct Case {
        QDate day;
        const char* offset;
        bool scheduled;
    };
    // Now is 30 June 15:37:20; the event is at 15:37 of its day.
    const QList<Case> cases{
        {QDate(2015, 6, 30), "准时", false},       // this minute has begun
        {QDate(2015, 6, 30), "提前15分钟", false}, // passed
        {QDate(2015, 7, 1), "提前1天", false},     // alerts at 30 June 15:37, begun
        {QDate(2015, 7, 1), "提前1小时", true},    {QDate(2015, 7, 2), "提前1天", true},
    };
    for (const Case& each : cases) {
        ASSERT_TRUE(pressNotice(openWithCustomer(each.day), each.offset));
        // The cases share one store and one schedule, so what a single save adds shows only as a
        // difference.
        const qsizetype before = scheduled().size();
        ASSERT_TRUE(save());
        EXPECT_EQ(scheduled().size() - before, each.scheduled ? 1 : 0) << each.offset;
        EXPECT_EQ(reminders()->getAllEvent().last().timeoffset, QString::fromUtf8(each.offset));
    }
    EXPECT_EQ(reminders()->getAllEvent().size(), cases.size()) << "every reminder is stored";
}

TEST_F(ReminderEditor, AddEventNotifySchedulesTheFormsReminderForItsCustomerOnlyWhenItsFireDateIsAhead) {
    // The form's own event is on 2 July at 15:37. None of the fire dates below equals it, so a
    // match proves that the argument was used.
    AddCalendarController* editor = openWithCustomer(QDate(2015, 7, 2));
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("到店")));
    struct Case {
        const char* name;
        QDateTime fireDate;
        bool scheduled;
    };
    const QList<Case> cases{
        {"ahead", QDateTime(QDate(2015, 7, 1), QTime(8, 30), Clock::timeZone()), true},
        {"this minute", QDateTime(QDate(2015, 6, 30), QTime(15, 37), Clock::timeZone()), false},
        {"passed", QDateTime(QDate(2015, 6, 29), QTime(9, 0), Clock::timeZone()), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = scheduled().size();
        // Called directly, without a save. The return value must agree with whether a notification
        // was really added.
        EXPECT_EQ(editor->addEventNotify(c.fireDate, 4242), c.scheduled);
        ASSERT_EQ(scheduled().size() - before, c.scheduled ? 1 : 0);
        if (c.scheduled) {
            const LocalNotification made = scheduled().last();
            EXPECT_EQ(made.fireDate, c.fireDate);
            EXPECT_EQ(idOf(made, "NotificationID"), editor->theLastID());
            EXPECT_EQ(idOf(made, "cId"), 4242) << "the customer given, not the form's";
            EXPECT_EQ(idOf(made, "sId"), kSeller);
            // The text begins with the form's customer and the chosen event, joined without a
            // space, although the id in the notification is the one passed in.
            EXPECT_TRUE(made.alertBody.startsWith(QStringLiteral("王五到店")))
                << made.alertBody.toStdString();
            EXPECT_EQ(made.alertAction, "打开");
        }
    }
}

TEST_F(ReminderEditor, AnOwnTextLeftEmptyIsStoredEmpty) {
    openWithCustomer();
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("自定义")));
    ASSERT_TRUE(save());
    ASSERT_EQ(reminders()->getAllEvent().size(), 1);
    // `event` keeps the title of the button, and the typed text goes into event_self_define. Left
    // empty, it must not be filled with the title, as happens for the ready-made choices.
    EXPECT_EQ(reminders()->getAllEvent().first().event, "自定义");
    EXPECT_EQ(reminders()->getAllEvent().first().event_self_define, "");
}

TEST_F(ReminderEditor, TheOwnTextTakesA21stTypedCharacterButNotA22nd) {
    AddCalendarController* editor = openWithCustomer();
    EXPECT_FALSE(editor->textView()->isEnabled()) << "only the own-text choice opens the field";
    ASSERT_TRUE(Ui::press(&window, QStringLiteral("自定义")));
    // Types 23 letters, a to w; the 21st is u, and v and w are refused.
    Ui::typeInto(editor->textView(), QStringLiteral("abcdefghijklmnopqrstuvw"));
    EXPECT_EQ(editor->textView()->text(), "abcdefghijklmnopqrstu");
    // A full field must still take a deletion, which leaves 20 letters, and that is the text
    // saved.
    QTest::keyClick(editor->textView()->editor(), Qt::Key_Backspace);
    EXPECT_EQ(editor->textView()->text(), "abcdefghijklmnopqrst");
    ASSERT_TRUE(save());
    EXPECT_EQ(reminders()->getAllEvent().first().event_self_define, "abcdefghijklmnopqrst");
}

TEST_F(ReminderEditor, OpenedOnASundayOffersThatWeekendsSaturdayAndSunday) {
    // 5 July 2015 is a Sunday, so the Saturday on offer is the day before and already past. The
    // editor must not jump to the next weekend.
    setNow(QDate(2015, 7, 5), QTime(8, 0));
    AddCalendarController* editor = open(QDate(2015, 7, 5));
    QStringList titles;
    for (Button* button : editor->timeButtons()) {
        titles.append(button->currentTitle());
    }
    EXPECT_EQ(titles,
              (QStringList{"本周六上午7月4日", "本周六下午7月4日", "本周日上午7月5日", "本周日下午7月5日"}));
    // The index follows the order of the buttons above: 1 is Saturday afternoon, which means
    // 13:00.
    editor->pressTimeChangeChooseDate(1);
    EXPECT_EQ(editor->curDate(), QDateTime(QDate(2015, 7, 4), QTime(13, 0), Clock::timeZone()));
}

TEST_F(ReminderEditor, OpenedFromACustomersPageShowsTheAliasAndHeadAtOnce) {
    CustomerDetailEntity customer;
    customer.cid = 4242;
    customer.name = QStringLiteral("赵六");
    customer.alias = QStringLiteral("赵总");
    customer.sex = 1;
    auto* editor = new AddCalendarController;
    // The customer is given before the push, so the name and head must be right as soon as the
    // screen is up.
    editor->selectedCustomer(customer);
    push(editor);
    EXPECT_EQ(editor->name()->text(), "赵总");
    EXPECT_EQ(editor->headview()->sex(), 1);
    ASSERT_TRUE(save());
    // The alias takes the place of the name in the stored row too, not just on the screen.
    EXPECT_EQ(reminders()->getAllEvent().first().name, "赵总");
    EXPECT_EQ(reminders()->getAllEvent().first().clientID, 4242);
}

TEST_F(ReminderEditor, AFailedInsertSaysSoStoresAndSchedulesNothingAndStaysOpen) {
    // The event is two days ahead, so a notification would be due if the insert worked; its
    // absence below therefore means something.
    AddCalendarController* editor = openWithCustomer(QDate(2015, 7, 2));
    // Comes after the editor is open and has its customer, so that the save gets past that check
    // and the insert is the step that fails.
    closeAll();
    ASSERT_TRUE(save());
    EXPECT_EQ(promptText(), "提醒没能保存，请再试一次");
    EXPECT_EQ(top(), editor);
    EXPECT_TRUE(scheduled().isEmpty());
    EXPECT_TRUE(added.isEmpty());
}

TEST_F(ReminderEditor, TheExactTimePickerSetsTheEventTime) {
    AddCalendarController* editor = openWithCustomer();
    DatePicker* picker = editor->datePicker();
    // Puts the wheels at a known 10:15 first, so the tap that follows has one possible outcome,
    // 11:15.
    picker->setDate(QDateTime(QDate(2015, 8, 10), QTime(10, 15), Clock::timeZone()));
    // A tap on the hour below the band turns the hour on by one.
    editor->scrollview()->scrollRectToVisible(picker->frame(), false);
    Finger::tap(picker, picker->rowRect(DatePicker::Column::Hour, 1).center());
    // One turn of the wheel has to reach the event time, both labels and the pack, or the form
    // would show one time and save another.
    EXPECT_EQ(editor->curDate(), QDateTime(QDate(2015, 8, 10), QTime(11, 15), Clock::timeZone()));
    EXPECT_EQ(editor->datePickerLabel()->text(), "2015-08-10 11:15");
    EXPECT_EQ(editor->chooseTimeLabelNew()->text(), "2015年08月10日 11:15");
    EXPECT_EQ(editor->forInitDatePack().HH, 11);
}

TEST_F(ReminderEditor, AQuickTimeTappedIsTheTimeShownAndSavedUntilAnotherTimeIsChosen) {
    using enum TimeStep;
    struct Case {
        const char* name;
        QDate today; // the clock reads 10:20 of it, and the editor opens on it
        QList<TimeStep> steps;
        QDateTime shown;
        // Index of the quick time expected to stand as chosen, 0 to 3. Empty when none was tapped
        // or the wheel was turned afterwards.
        std::optional<int> chosen;
    };
    const QDate wed(2015, 7, 1);
    // The last step wins. A quick time sets day and hour outright, whatever the wheel showed,
    // while the wheel moves on from the time it finds: Saturday 13:00 becomes 14:00 and no quick
    // time stays chosen.
    const QList<Case> cases{
        {"Saturday morning", wed, {SaturdayMorning}, minuteAt(2015, 7, 4, 9), 0},
        {"Saturday afternoon", wed, {SaturdayAfternoon}, minuteAt(2015, 7, 4, 13), 1},
        {"Sunday morning", wed, {SundayMorning}, minuteAt(2015, 7, 5, 9), 2},
        {"Sunday afternoon", wed, {SundayAfternoon}, minuteAt(2015, 7, 5, 13), 3},
        {"on a Sunday, the day before", QDate(2015, 11, 1), {SaturdayMorning}, minuteAt(2015, 10, 31, 9), 0},
        {"on a Sunday, that day", QDate(2015, 11, 1), {SundayAfternoon}, minuteAt(2015, 11, 1, 13), 3},
        {"into the next year", QDate(2015, 12, 30), {SundayMorning}, minuteAt(2016, 1, 3, 9), 2},
        {"another quick time after", wed, {SaturdayMorning, SundayAfternoon}, minuteAt(2015, 7, 5, 13), 3},
        {"the wheel after", wed, {SaturdayAfternoon, HourWheel}, minuteAt(2015, 7, 4, 14), std::nullopt},
        {"a quick time after the wheel", wed, {HourWheel, SundayMorning}, minuteAt(2015, 7, 5, 9), 2},
        {"none tapped keeps the clock's minute", wed, {}, minuteAt(2015, 7, 1, 10, 20), std::nullopt},
    };
    // Both ways into the editor run all the cases, since each prepares the form differently.
    for (const bool fromCalendar : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (fromCalendar ? ", from the calendar" : ", from a customer"));
            // The 45 seconds must not reach the result: the case without a tap expects 10:20
            // sharp.
            setNow(c.today, QTime(10, 20, 45));
            AddCalendarController* editor = fromCalendar ? open(c.today) : openFromCustomerPage();
            // The customer's page has already set a customer; from the calendar there is none yet,
            // and the save would be refused.
            if (fromCalendar) {
                editor->selectedCustomer(4242, QStringLiteral("赵六"), QString(), 1); // as the picker answers
            }
            take(editor, c.steps);
            expectShows(editor, c.shown, c.chosen);
            // Compares addresses to pick out the first case for the picture. The list is const, so
            // first() returns the very element the loop walks over.
            if (!fromCalendar && &c == &cases.first()) {
                ScreenShots::save(&window, QStringLiteral("calendar-editor-quick-time"));
            }
            ASSERT_TRUE(save());
            ASSERT_NE(top(), editor) << "the editor closed";
            // Rows pile up over the cases, so the one just saved is looked up by its id.
            const CalendarEventData row = rowWithId(editor->theLastID());
            EXPECT_EQ(row.time, AddCalendarController::minuteText(c.shown));
            // No notice button is pressed, so the editor keeps its default of 准时 and the alert
            // falls on the event itself.
            EXPECT_EQ(row.timefinal, row.time) << "on time";
            EXPECT_EQ(row.timeYMD, c.shown.toString(QStringLiteral("yyyy-MM-dd")));
        }
    }
    // Eleven cases by two ways in make 22 rows: no save was lost or stored twice.
    EXPECT_EQ(reminders()->getAllEvent().size(), 2 * cases.size());
}

} // namespace

namespace {

TEST_F(ReminderEditor, TheCustomerCardOpensThePickerAndAPickedCustomerShowsOnReturn) {
    // A book downloaded before: the picker reads it from the store and asks the server nothing.
    UserInfo::setLastUpdateTime(1435600000000);
    AddCalendarController* editor = open();
    Finger::tap(editor->backView());
    // The picker need not be on top the moment the tap returns, so the test waits for the change.
    ASSERT_TRUE(waitFor([&] { return top() != editor; }));
    auto* picker = qobject_cast<CustomerBookSelectedController*>(top());
    ASSERT_NE(picker, nullptr);
    // The cast turns the editor into its delegate base, so that two pointers of the same type are
    // compared.
    ASSERT_EQ(picker->delegate(), static_cast<CustomerBookSelectedDelegate*>(editor));
    // From here the test plays the picker's part: it leaves the picker and answers through the
    // delegate, so the customer reaches an editor that is already open.
    stack->popViewControllerAnimated(false);
    CustomerBookEntity picked;
    picked.cid = 77'000;
    picked.name = QStringLiteral("周八");
    picked.alias = QStringLiteral("周老板");
    picked.sex = 2;
    picker->delegate()->selectedCustomer(picked);
    EXPECT_EQ(editor->name()->text(), "周老板");
    EXPECT_EQ(editor->headview()->sex(), 2);
}

} // namespace
