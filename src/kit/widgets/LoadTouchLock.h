#pragma once

#include <QObject>
#include <QString>

#include <functional>

// How long a screen may keep its touches off while it loads. A slow or silent network must not
// hold the salesperson's screen: once kLongestSeconds have passed and the load is still
// waiting, the screen is handed back with what it already shows (`giveBack`), the one-line
// prompt kSlowText says why, and the load goes on; an answer that still comes fills the
// screen as usual. The screen turns its own touches off and on; this only keeps the time.
class LoadTouchLock : public QObject {
    Q_OBJECT
public:
    static constexpr double kLongestSeconds = 10;
    static const QString kSlowText;

    explicit LoadTouchLock(QObject* parent = nullptr);

    // A load has locked the screen: `giveBack` runs kLongestSeconds from now unless end()
    // comes first. A lock begun again replaces the one still held.
    void begin(std::function<void()> giveBack);
    // The load has ended, or the screen took its touches back another way.
    void end();
    bool isHeld() const { return held_; }

private:
    quint64 serial_ = 0;
    bool held_ = false;
};
