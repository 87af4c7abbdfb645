#include "account/SmsCodeCountdown.h"

#include "platform/ui/Button.h"

namespace {

QString countingTitle(int secondsLeft) {
    return QStringLiteral("重新获取(%1)").arg(secondsLeft);
}

} // namespace

const QString SmsCodeCountdown::kIdleTitle = QStringLiteral("获取验证码");

SmsCodeCountdown::SmsCodeCountdown(Button* button, QObject* owner) : QObject(owner), button_(button) {
    timer_.setInterval(1);
    connect(&timer_, &Timer::timeout, this, &SmsCodeCountdown::tick);
    if (button_) {
        button_->setTitle(kIdleTitle);
    }
}

void SmsCodeCountdown::start() {
    timeLeft_ = kSeconds;
    timer_.start();
}

void SmsCodeCountdown::stop() {
    timer_.stop();
}

void SmsCodeCountdown::tick() {
    --timeLeft_;
    if (!button_) {
        stop();
        return;
    }
    button_->setTitle(countingTitle(timeLeft_), Control::Disabled);
    if (timeLeft_ <= 0) {
        // The next press disables the button while its request runs: it reads as at first.
        button_->setTitle(kIdleTitle, Control::Disabled);
        button_->setEnabled(true);
        button_->setTitle(kIdleTitle);
        stop();
    }
}
