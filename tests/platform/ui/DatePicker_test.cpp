#include "platform/foundation/Clock.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class Wheels : public testing::Test {
protected:
    void SetUp() override {
        Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
        picker = new DatePicker(QRectF(10, 100, 300, 3 * DatePicker::kRowHeight));
        window.addSubview(picker);
        window.makeKeyAndVisible();
        picker->setDate(at(QDate(2016, 1, 31), QTime(23, 59)));
    }

    static QDateTime at(const QDate& date, const QTime& time) {
        return QDateTime(date, time, Clock::timeZone());
    }

    void tapRow(DatePicker::Column column, int offset) {
        Finger::tap(picker, picker->rowRect(column, offset).center());
    }

    Window window;
    DatePicker* picker = nullptr;
};

TEST_F(Wheels, TheModeChoosesTheColumnsAndTheMinuteIsKeptOnlyWithTime) {
    EXPECT_EQ(picker->columns().size(), 5);
    EXPECT_EQ(picker->date(), at(QDate(2016, 1, 31), QTime(23, 59)));
    picker->setDatePickerMode(DatePicker::Mode::Date);
    EXPECT_EQ(picker->columns(),
              (QList<DatePicker::Column>{DatePicker::Column::Year, DatePicker::Column::Month,
                                         DatePicker::Column::Day}));
    EXPECT_EQ(picker->date(), at(QDate(2016, 1, 31), QTime(0, 0)));
}

TEST_F(Wheels, TappingANeighbourTurnsItsColumnAndReportsTheChange) {
    QSignalSpy changes(picker, &Control::valueChanged);
    struct Case {
        DatePicker::Column column;
        int offset;
        QDateTime expected;
    };
    // Each tap starts from the value the one before left; values wrap, and a day the new
    // month lacks becomes its last day.
    const QList<Case> cases{
        {DatePicker::Column::Minute, 1, at(QDate(2016, 1, 31), QTime(23, 0))},
        {DatePicker::Column::Hour, 1, at(QDate(2016, 1, 31), QTime(0, 0))},
        {DatePicker::Column::Month, 1, at(QDate(2016, 2, 29), QTime(0, 0))},
        {DatePicker::Column::Year, 1, at(QDate(2017, 2, 28), QTime(0, 0))},
        {DatePicker::Column::Day, -1, at(QDate(2017, 2, 27), QTime(0, 0))},
    };
    for (const Case& each : cases) {
        tapRow(each.column, each.offset);
        EXPECT_EQ(picker->date(), each.expected);
    }
    EXPECT_EQ(changes.count(), cases.size());
    picker->setDate(at(QDate(2015, 6, 1), QTime(8, 0)));
    EXPECT_EQ(changes.count(), cases.size()) << "setting the date is no change of the user's";
}

TEST_F(Wheels, ADragAlongAColumnTurnsItARowPer36Points) {
    QSignalSpy changes(picker, &Control::valueChanged);
    const QPointF from = picker->rowRect(DatePicker::Column::Hour, 0).center();
    Finger::drag(picker, from, from - QPointF(0, 3 * DatePicker::kRowHeight), 6);
    EXPECT_EQ(picker->date(), at(QDate(2016, 1, 31), QTime(2, 59)));
    EXPECT_EQ(changes.count(), 1) << "one change when the finger lifts";
}

TEST_F(Wheels, TheYearStopsAtTheRangeOffered) {
    picker->setDate(at(QDate(2099, 12, 1), QTime(9, 0)));
    tapRow(DatePicker::Column::Year, 1);
    EXPECT_EQ(picker->date().date().year(), DatePicker::kLastYear);
}

TEST(PagedScrollView, ADragComesToRestOnAPage) {
    Window window;
    auto* pages = new ScrollView(QRectF(0, 100, 320, 50));
    pages->setContentSize(QSizeF(320 * 5, 50));
    pages->setPagingEnabled(true);
    window.addSubview(pages);
    window.makeKeyAndVisible();
    Finger::drag(pages, QPointF(300, 25), QPointF(100, 25));
    EXPECT_EQ(pages->contentOffset(), QPointF(320, 0));
    Finger::drag(pages, QPointF(300, 25), QPointF(280, 25));
    EXPECT_EQ(int(pages->contentOffset().x()) % 320, 0) << "a short drag settles on a page too";
}

} // namespace
