#include "platform/foundation/Clock.h"
#include "platform/foundation/ClockSchedule.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ClockScheduleTest : public testing::Test {
protected:
    void SetUp() override { Clock::setNow(start); }

    void moveOn(qint64 milliseconds) {
        start = start.addMSecs(milliseconds);
        Clock::setNow(start);
    }

    QDateTime start = QDateTime(QDate(2015, 6, 1), QTime(10, 0), Clock::timeZone());
    QList<int> ran;
};

TEST_F(ClockScheduleTest, EachStepRunsWhenTheClockReachesItsTime) {
    ClockSchedule schedule({{0.5, [&] { ran.append(1); }}, {1.5, [&] { ran.append(2); }}, {0, [&] { ran.append(3); }}});
    schedule.checkDue();
    EXPECT_TRUE(ran.isEmpty()) << "nothing before start";
    schedule.start();
    moveOn(499);
    schedule.checkDue();
    EXPECT_TRUE(ran.isEmpty());
    moveOn(1);
    schedule.checkDue();
    EXPECT_EQ(ran, QList<int>{1});
    moveOn(1499);
    schedule.checkDue();
    EXPECT_EQ(ran, QList<int>{1});
    moveOn(1);
    schedule.checkDue();
    EXPECT_EQ(ran, (QList<int>{1, 2, 3})) << "a step of no time runs with the one before";
    EXPECT_TRUE(schedule.isFinished());
}

TEST_F(ClockScheduleTest, AClockThatJumpedRunsEveryStepDueInOrderAndAStepMayEndTheSchedule) {
    std::unique_ptr<ClockSchedule> schedule;
    schedule = std::make_unique<ClockSchedule>(QList<ClockSchedule::Step>{
        {1, [&] { ran.append(1); }}, {1, [&] { ran.append(2); schedule.reset(); }}, {1, [&] { ran.append(3); }}});
    schedule->start();
    moveOn(10000);
    schedule->checkDue();
    EXPECT_EQ(ran, (QList<int>{1, 2}));
    EXPECT_EQ(schedule, nullptr);
}

TEST_F(ClockScheduleTest, DrivenTimersRunTheStepsAsTheClockAdvances) {
    Clock::setTimersDriven(true);
    ClockSchedule schedule({{0.5, [&] { ran.append(1); }}, {1.5, [&] { ran.append(2); }}});
    schedule.start();
    Clock::advance(0.499);
    EXPECT_TRUE(ran.isEmpty());
    Clock::advance(0.001);
    EXPECT_EQ(ran, QList<int>{1});
    Clock::advance(1.5);
    EXPECT_EQ(ran, (QList<int>{1, 2}));
    EXPECT_TRUE(schedule.isFinished());
    Clock::setTimersDriven(false);
}

} // namespace
