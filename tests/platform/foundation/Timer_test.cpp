#include "platform/foundation/Timer.h"

#include "platform/foundation/Clock.h"
#include "support/WaitFor.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DrivenTimers : public testing::Test {
protected:
    void SetUp() override { Clock::setTimersDriven(true); }

    // A timer that notes `name` in `fired` each time it fires.
    Timer* timer(const QString& name, double seconds, bool singleShot = true) {
        auto* made = new Timer(&owner);
        made->setSingleShot(singleShot);
        made->setInterval(seconds);
        QObject::connect(made, &Timer::timeout, [this, name] { fired.append(name); });
        return made;
    }

    QObject owner;
    QStringList fired;
};

TEST_F(DrivenTimers, FireInTheOrderTheyFallDueWhenTheClockPassesThem) {
    timer("late", 3.0)->start();
    timer("early", 1.0)->start();
    timer("also early", 1.0)->start();
    timer("never", 10.0)->start();
    Clock::advance(0.999);
    EXPECT_TRUE(fired.isEmpty());
    Clock::advance(2.001);
    EXPECT_EQ(fired, (QStringList{"early", "also early", "late"}));
}

TEST_F(DrivenTimers, ATimerStartedByAnotherFiresInTheSameAdvanceWhenItFallsDueByItsEnd) {
    Timer* second = timer("second", 1.0);
    Timer* first = timer("first", 1.0);
    QObject::connect(first, &Timer::timeout, second, [second] { second->start(); });
    first->start();
    Clock::advance(1.5);
    EXPECT_EQ(fired, QStringList{"first"});
    Clock::advance(0.5);
    EXPECT_EQ(fired, (QStringList{"first", "second"}));
}

TEST_F(DrivenTimers, AFixedNowMovesAlongToEachFiringAndOnToTheEnd) {
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1433124000);
    Clock::setNow(start);
    QList<qint64> seen;
    Timer* probe = timer("probe", 2.0);
    QObject::connect(probe, &Timer::timeout,
                     [&] { seen.append(Clock::currentMSecs() - start.toMSecsSinceEpoch()); });
    probe->start();
    Clock::advance(5.0);
    EXPECT_EQ(seen, QList<qint64>{2000});
    EXPECT_EQ(Clock::currentMSecs() - start.toMSecsSinceEpoch(), 5000);
}

// A test that lets what each timer starts finish before the clock moves on steps from one
// firing to the next by this.
TEST_F(DrivenTimers, TellHowLongUntilTheFirstOneWaitingFallsDue) {
    Timer* late = timer("late", 3.0);
    Timer* ticking = timer("tick", 1.25, false);
    late->start();
    ticking->start();
    EXPECT_EQ(Clock::untilNextTimer(), 1250);
    Clock::advance(1.0);
    EXPECT_EQ(Clock::untilNextTimer(), 250);
    Clock::advance(0.25);
    EXPECT_EQ(fired, QStringList{"tick"});
    EXPECT_EQ(Clock::untilNextTimer(), 1250) << "a repeating timer waits its interval again";
    ticking->stop();
    EXPECT_EQ(Clock::untilNextTimer(), 1750);
    late->stop();
    EXPECT_EQ(Clock::untilNextTimer(), std::nullopt);
}

TEST_F(DrivenTimers, ARepeatingTimerFiresOncePerIntervalUntilStopped) {
    Timer* ticking = timer("tick", 1.0, false);
    ticking->start();
    Clock::advance(3.5);
    EXPECT_EQ(fired.size(), 3);
    EXPECT_TRUE(ticking->isActive());
    ticking->stop();
    EXPECT_FALSE(ticking->isActive());
    Clock::advance(5.0);
    EXPECT_EQ(fired.size(), 3);
}

TEST_F(DrivenTimers, AStoppedRestartedOrDestroyedTimerDoesNotFireAtItsOldTime) {
    Timer* stopped = timer("stopped", 1.0);
    Timer* restarted = timer("restarted", 1.0);
    Timer* destroyed = timer("destroyed", 1.0);
    stopped->start();
    restarted->start();
    destroyed->start();
    Clock::advance(0.5);
    stopped->stop();
    restarted->start();
    delete destroyed;
    Clock::advance(0.5);
    EXPECT_TRUE(fired.isEmpty());
    Clock::advance(0.5);
    EXPECT_EQ(fired, QStringList{"restarted"});
}

TEST_F(DrivenTimers, AZeroIntervalRunsOnTheNextTurnOfTheEventLoopWithoutAdvancing) {
    bool ran = false;
    Timer::singleShot(0, &owner, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(waitFor([&] { return ran; }));
}

TEST_F(DrivenTimers, ASingleShotIsDroppedWithItsContext) {
    auto context = std::make_unique<QObject>();
    bool ran = false;
    Timer::singleShot(1.0, context.get(), [&] { ran = true; });
    context.reset();
    Clock::advance(2.0);
    EXPECT_FALSE(ran);
}

TEST_F(DrivenTimers, TimersStillWaitingGoOnByTheWallClockWhenDrivingStops) {
    Timer* waiting = timer("waiting", 1.0);
    waiting->start();
    Clock::advance(0.999);
    Clock::setTimersDriven(false);
    EXPECT_TRUE(waiting->isActive());
    EXPECT_TRUE(waitFor([&] { return !fired.isEmpty(); }));
    EXPECT_EQ(fired, QStringList{"waiting"});
}

} // namespace
