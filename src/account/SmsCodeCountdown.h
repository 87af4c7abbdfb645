#pragma once

#include "platform/foundation/Timer.h"

#include <QObject>
#include <QPointer>

class Button;

// The wait before another SMS code may be asked for, shown on the code button: 60 ticks of one
// second with the button disabled and titled "重新获取(n)", then the button enabled again and
// titled "获取验证码". It runs on the app's Timer, so tests drive it with the Clock; it stops
// when stopped or when its owner (the screen) goes, and never touches a button that is gone.
class SmsCodeCountdown : public QObject {
    Q_OBJECT
public:
    static constexpr int kSeconds = 60;
    static const QString kIdleTitle;

    // The button gets the idle title now.
    SmsCodeCountdown(Button* button, QObject* owner);

    // From 60 again; the caller has already disabled the button.
    void start();
    void stop();
    bool isCounting() const { return timer_.isActive(); }
    int timeLeft() const { return timeLeft_; }

private:
    void tick();

    QPointer<Button> button_;
    Timer timer_;
    int timeLeft_ = 0;
};
