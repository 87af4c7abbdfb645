#include "calendar/CalendarEventData.h"
#include "calendar/NoticeOffset.h"
#include "platform/foundation/Clock.h"
#include "support/ReminderSample.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// The device's zones the rules must hold in: the app's own, and one with daylight saving.
const char* const kZones[] = {"Asia/Shanghai", "America/New_York"};

QDateTime at(const char* minuteText) {
    return NoticeOffset::dateOfMinuteText(QString::fromUtf8(minuteText));
}

TEST(NoticeOffsetTest, EachLabelsSecondsAndKind) {
    struct Case {
        const char* label;
        qint64 seconds;
        NoticeOffset::Kind kind;
    };
    using enum NoticeOffset::Kind;
    const Case cases[] = {
        {"无", 0, Day},           {"准时", 0, Day},
        {"提前15分钟", 900, Day}, {"提前30分钟", 1800, Day},
        {"提前1小时", 3600, Day}, {"提前2小时", 7200, Day},
        {"提前1天", 86400, Day},  {"提前1周", 604800, Date},
        {"提前3天", 0, None},     {"", 0, None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NoticeOffset::noticeTimeToSec(QString::fromUtf8(c.label)), c.seconds) << c.label;
        EXPECT_EQ(NoticeOffset::kindOf(QString::fromUtf8(c.label)), c.kind) << c.label;
    }
    EXPECT_EQ(NoticeOffset::table().size(), 8);
    EXPECT_EQ(NoticeOffset::table().first().label, NoticeOffset::none());
}

struct AlertCase {
    const char* time;
    const char* offset;
    const char* timefinal;
    const char* body;
};

void expectAlert(const AlertCase& c) {
    const CalendarEventData event = reminderSample(1, c.time, c.offset);
    const std::string what = Clock::timeZone().id().toStdString() + " " + c.time + " " + c.offset;
    EXPECT_EQ(event.timefinal, c.timefinal) << what;
    EXPECT_EQ(NoticeOffset::getAlertBody(event), QString::fromUtf8(c.body)) << what;
}

// The same wall-clock cases hold in every zone away from a daylight-saving change.
TEST(NoticeOffsetTest, AlertTimeAndBodyInEveryZone) {
    const AlertCase cases[] = {
        {"2015-06-02 09:00", "提前15分钟", "2015-06-02 08:45", "张三试驾 今天09:00"},
        {"2015-06-02 00:10", "提前30分钟", "2015-06-01 23:40", "张三试驾 明天00:10"},
        {"2015-06-02 00:10", "提前15分钟", "2015-06-01 23:55", "张三试驾 明天00:10"},
        {"2015-06-02 10:00", "提前1天", "2015-06-01 10:00", "张三试驾 明天10:00"},
        {"2015-06-02 10:00", "提前1周", "2015-05-26 10:00", "张三试驾 6月2日10:00"},
        {"2015-03-05 09:00", "提前1周", "2015-02-26 09:00", "张三试驾 3月5日09:00"},
        {"2015-06-02 10:00", "准时", "2015-06-02 10:00", "张三试驾 今天10:00"},
        {"2015-06-02 10:00", "提前2小时", "2015-06-02 08:00", "张三试驾 今天10:00"},
        {"2015-06-02 01:00", "提前2小时", "2015-06-01 23:00", "张三试驾 明天01:00"},
        {"2015-06-02 10:00", "无", "2015-06-02 10:00", "张三试驾 今天10:00"},
        {"2015-06-02 10:00", "提前3天", "2015-06-02 10:00", "张三试驾 "},
    };
    for (const char* zone : kZones) {
        Clock::setTimeZone(QTimeZone(zone));
        for (const AlertCase& c : cases) {
            expectAlert(c);
        }
    }
}

// New York moves its clocks from 02:00 to 03:00 on 10 March 2024 and back on 3 November.
TEST(NoticeOffsetTest, AcrossADaylightSavingChangeDaysKeepTheClockTimeAndMinutesAreRealTime) {
    Clock::setTimeZone(QTimeZone("America/New_York"));
    const AlertCase cases[] = {
        {"2024-03-10 03:30", "提前1小时", "2024-03-10 01:30", "张三试驾 今天03:30"},
        {"2024-03-10 03:10", "提前30分钟", "2024-03-10 01:40", "张三试驾 今天03:10"},
        {"2024-03-11 00:30", "提前1天", "2024-03-10 00:30", "张三试驾 明天00:30"},
        {"2024-03-15 10:00", "提前1周", "2024-03-08 10:00", "张三试驾 3月15日10:00"},
        {"2024-11-03 10:00", "提前1天", "2024-11-02 10:00", "张三试驾 明天10:00"},
        {"2024-11-03 03:00", "提前2小时", "2024-11-03 01:00", "张三试驾 今天03:00"},
    };
    for (const AlertCase& c : cases) {
        expectAlert(c);
    }
    const QDateTime event = at("2024-03-11 00:30");
    EXPECT_EQ(event.toSecsSinceEpoch() -
                  NoticeOffset::getFinalDate(event, QStringLiteral("提前1天")).toSecsSinceEpoch(),
              23 * 3600);
}

TEST(NoticeOffsetTest, ANotificationIsMadeOnlyForAnOffsetAndAnAlertTimeStillAhead) {
    for (const char* zone : kZones) {
        Clock::setTimeZone(QTimeZone(zone));
        Clock::setNow(QDateTime(QDate(2015, 6, 1), QTime(10, 0, 0, 1), Clock::timeZone()));
        struct Case {
            const char* label;
            QDateTime fireDate;
            bool made;
        };
        const QDateTime now = Clock::now();
        const Case cases[] = {
            {"准时", at("2015-06-01 10:00"), false}, // the current minute has begun
            {"准时", now, false},
            {"准时", now.addMSecs(1), true},
            {"提前15分钟", at("2015-06-01 10:01"), true},
            {"提前15分钟", at("2015-05-31 10:01"), false},
            {"无", at("2015-06-02 10:00"), false},
            {"", at("2015-06-02 10:00"), false},
            {"提前1天", QDateTime(), false},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(NoticeOffset::needsNotification(QString::fromUtf8(c.label), c.fireDate), c.made)
                << zone << " " << c.label << " " << c.fireDate.toString().toStdString();
        }
    }
}

TEST(NoticeOffsetTest, MinuteTextsAreReadInTheDevicesZone) {
    Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
    EXPECT_EQ(at("2015-06-01 10:00").toSecsSinceEpoch(),
              QDateTime(QDate(2015, 6, 1), QTime(2, 0), QTimeZone::utc()).toSecsSinceEpoch());
    EXPECT_FALSE(at("2015-06-01").isValid());
    EXPECT_FALSE(at("").isValid());
}

} // namespace
