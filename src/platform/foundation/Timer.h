#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

// The app's timer: a QTimer, except while tests drive the clock's timers (Clock::
// setTimersDriven), when a timer started with an interval above zero waits for
// Clock::advance instead of the wall clock. A zero interval means "on the next turn of the
// event loop" and runs there either way. Lives on the main thread; call it there.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr);
    ~Timer() override;

    void setInterval(double seconds);
    double interval() const { return seconds_; }
    void setSingleShot(bool singleShot) { singleShot_ = singleShot; }
    bool isSingleShot() const { return singleShot_; }

    // Starts, or starts again from now.
    void start();
    void start(double seconds);
    void stop();
    bool isActive() const;

    // Runs `block` once on the main thread `seconds` from now, unless `context` is gone first.
    static void singleShot(double seconds, QObject* context, std::function<void()> block);

Q_SIGNALS:
    void timeout();

private:
    friend class Clock;

    // The driven timeline, moved only by Clock.
    static void setDriven(bool driven);
    static bool isDriven();
    // Moves the driven timeline `milliseconds` on, firing the timers that fall due in the order
    // they do; `reached` is told each moment a timer fires at, as milliseconds since the move
    // began, before it fires.
    static void advance(qint64 milliseconds, const std::function<void(qint64 reached)>& reached);
    // How long until the first timer waiting on the driven timeline falls due; nothing when none
    // waits.
    static std::optional<qint64> untilNextDue();

    void fire();
    void disarm();

    QTimer wallClock_;
    double seconds_ = 0;
    bool singleShot_ = false;
    bool armed_ = false; // waiting on the driven timeline
    qint64 due_ = 0;     // on the driven timeline
    qint64 order_ = 0;   // of the start, for timers due at the same moment
};
