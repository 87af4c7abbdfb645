#include "platform/foundation/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "support/Finger.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Surface : public testing::Test {
protected:
    void SetUp() override {
        area = new View(QRectF(0, 100, 320, 300));
        window.addSubview(area);
        window.makeKeyAndVisible();
    }

    Window window;
    View* area = nullptr;
};

} // namespace

TEST_F(Surface, APanReportsItsStatesAndTranslation) {
    auto* pan = new PanGestureRecognizer;
    area->addGestureRecognizer(pan);
    QList<GestureRecognizer::State> states;
    QList<QPointF> moves;
    QObject::connect(pan, &GestureRecognizer::action, [&] {
        states.append(pan->state());
        moves.append(pan->translationInView(area));
    });

    Finger::drag(&window, QPointF(50, 200), QPointF(150, 240), 4);

    ASSERT_GE(states.size(), 3);
    EXPECT_EQ(states.first(), GestureRecognizer::State::Began);
    EXPECT_EQ(states.last(), GestureRecognizer::State::Ended);
    EXPECT_EQ(moves.last(), QPointF(100, 40));
    EXPECT_EQ(pan->state(), GestureRecognizer::State::Possible) << "ready for the next touch";
}

TEST_F(Surface, ATapIsATouchThatBarelyMoves) {
    auto* tap = new TapGestureRecognizer;
    area->addGestureRecognizer(tap);
    QSignalSpy taps(tap, &GestureRecognizer::action);

    Finger::tap(&window, QPointF(100, 200));
    Finger::drag(&window, QPointF(100, 200), QPointF(100, 260));
    EXPECT_EQ(taps.count(), 1);

    tap->setEnabled(false);
    Finger::tap(&window, QPointF(100, 200));
    EXPECT_EQ(taps.count(), 1) << "a recognizer that is off sees nothing";
}

TEST_F(Surface, ATapOnAButtonIsLeftToTheButton) {
    auto* tap = new TapGestureRecognizer;
    area->addGestureRecognizer(tap);
    auto* button = new Button(QRectF(0, 0, 100, 50));
    area->addSubview(button);
    QSignalSpy taps(tap, &GestureRecognizer::action);
    QSignalSpy pressed(button, &Control::touchUpInside);

    Finger::tap(&window, QPointF(50, 125));
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(taps.count(), 0);
}

namespace {

// A view that counts the touches that end on it.
class TouchCounter : public View {
public:
    using View::View;
    void touchesBegan(const Touch&) override { ++began; }
    void touchesEnded(const Touch&) override { ++ended; }
    int began = 0;
    int ended = 0;
};

} // namespace

TEST_F(Surface, ATapThatKeepsTheViewsTouchesLetsTheViewSeeItsWholeTouch) {
    for (const bool pressHeldBack : {false, true}) {
        auto* surface = new View(area->bounds());
        area->addSubview(surface);
        auto* tap = new TapGestureRecognizer;
        surface->addGestureRecognizer(tap);
        if (pressHeldBack) {
            auto* pan = new PanGestureRecognizer;
            pan->setDelaysTouchesBegan(true);
            surface->addGestureRecognizer(pan);
        }
        auto* row = new TouchCounter(QRectF(0, 0, 320, 50));
        surface->addSubview(row);
        QSignalSpy taps(tap, &GestureRecognizer::action);

        Finger::tap(&window, QPointF(50, 125));
        EXPECT_EQ(taps.count(), 1);
        EXPECT_EQ(row->ended, 0) << "a tap cancels the view's touches by default; held back: " << pressHeldBack;

        tap->setCancelsTouchesInView(false);
        Finger::tap(&window, QPointF(50, 125));
        EXPECT_EQ(taps.count(), 2);
        EXPECT_EQ(row->began, pressHeldBack ? 1 : 2) << pressHeldBack;
        EXPECT_EQ(row->ended, 1) << pressHeldBack;
        delete surface;
    }
}

TEST_F(Surface, ATapOnATextFieldIsLeftToTheField) {
    auto* tap = new TapGestureRecognizer;
    area->addGestureRecognizer(tap);
    auto* field = new TextField(QRectF(0, 0, 200, 40));
    area->addSubview(field);
    QSignalSpy taps(tap, &GestureRecognizer::action);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    Finger::tap(&window, QPointF(50, 120));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(taps.count(), 0);
    Finger::tap(&window, QPointF(50, 250));
    EXPECT_EQ(taps.count(), 1);
}

TEST_F(Surface, AWinningPanCancelsTheTouchedButton) {
    auto* pan = new PanGestureRecognizer;
    area->addGestureRecognizer(pan);
    auto* button = new Button(QRectF(0, 0, 100, 50));
    area->addSubview(button);
    QSignalSpy cancelled(button, &Control::touchCancel);
    QSignalSpy pressed(button, &Control::touchUpInside);

    Finger::drag(&window, QPointF(50, 125), QPointF(90, 125));
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(pressed.count(), 0);
}

TEST_F(Surface, ALongPressBeginsAfterHoldingStill) {
    Clock::setTimersDriven(true);
    auto* press = new LongPressGestureRecognizer;
    press->setMinimumPressDuration(0.5);
    area->addGestureRecognizer(press);
    QList<GestureRecognizer::State> states;
    QObject::connect(press, &GestureRecognizer::action, [&] { states.append(press->state()); });

    Finger::press(&window, QPointF(100, 200));
    Clock::advance(0.499);
    EXPECT_TRUE(states.isEmpty()) << "held a moment too short";
    Clock::advance(0.001);
    EXPECT_FALSE(states.isEmpty());
    Finger::release(&window, QPointF(100, 200));
    EXPECT_EQ(states, QList<GestureRecognizer::State>({GestureRecognizer::State::Began, GestureRecognizer::State::Ended}));

    states.clear();
    Finger::press(&window, QPointF(100, 200));
    Finger::moveTo(&window, QPointF(100, 260));
    Clock::advance(1.0);
    Finger::release(&window, QPointF(100, 260));
    EXPECT_TRUE(states.isEmpty()) << "moving away fails it";
}
