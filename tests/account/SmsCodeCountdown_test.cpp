/*
 * Runs the wait between two requests for a code on a clock the test moves by hand, and watches the
 * button's title and enabled state. The screen's part is played by the fixture: it disables the
 * button and then calls start(), after which the countdown retitles the button each second and
 * enables it at the end. The other tests cover a stop, a button deleted during the wait and the
 * deletion of the countdown's owner.
 */
#include "account/SmsCodeCountdown.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Button.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QPointer>

namespace {

class CodeCountdown : public testing::Test {
protected:
    void SetUp() override { Clock::setTimersDriven(true); }
    // Deleting null does nothing, so a test that deletes the button itself must set the pointer to
    // null.
    void TearDown() override { delete button; }

    // As a screen does: the press disables the button, the sent code starts the wait.
    void codeSent() {
        button->setEnabled(false);
        countdown->start();
    }

    QObject owner;
    Button* button = new Button(QRectF(0, 0, 100, 44));
    // The countdown belongs to owner, and the QPointer merely watches it, turning null when it is
    // deleted.
    QPointer<SmsCodeCountdown> countdown = new SmsCodeCountdown(button, &owner);
};

} // namespace

TEST_F(CodeCountdown, SixtyTicksOfOneSecondThenTheButtonIsBack) {
    EXPECT_EQ(button->currentTitle(), QStringLiteral("获取验证码"));
    codeSent();
    struct Step {
        double after;
        const char* title;
        bool enabled;
    };
    // Steps add up: 0.999 s brings no tick, 1 s gives 59, 2 s gives 58, 59 s gives 1, and 60 s
    // restores title and button. The last 5 s show that ticking has ended.
    const QList<Step> steps = {
        {0.999, "获取验证码", false}, {0.001, "重新获取(59)", false}, {1, "重新获取(58)", false},
        {57, "重新获取(1)", false},   {1, "获取验证码", true},        {5, "获取验证码", true},
    };
    for (const Step& step : steps) {
        Clock::advance(step.after);
        EXPECT_EQ(button->currentTitle(), QString::fromUtf8(step.title)) << step.title;
        EXPECT_EQ(button->isEnabled(), step.enabled) << step.title;
    }
    EXPECT_FALSE(countdown->isCounting());
    EXPECT_EQ(countdown->timeLeft(), 0);

    codeSent();
    // start() leaves the title alone; the first change comes with the tick one second later.
    EXPECT_EQ(button->currentTitle(), QStringLiteral("获取验证码")) << "a new press reads as the first did";
    Clock::advance(1);
    EXPECT_EQ(button->currentTitle(), QStringLiteral("重新获取(59)")) << "a second code starts from 60 again";
}

TEST_F(CodeCountdown, StoppedOrLeftWithoutItsButtonItChangesNothingMore) {
    codeSent();
    Clock::advance(3);
    countdown->stop();
    // Three ticks took 60 to 57. A whole further wait passes here, so a tick surviving stop()
    // would show in the title or enable the button.
    Clock::advance(SmsCodeCountdown::kSeconds);
    EXPECT_EQ(button->currentTitle(), QStringLiteral("重新获取(57)"));
    EXPECT_FALSE(button->isEnabled());

    countdown->start();
    delete button;
    button = nullptr;
    Clock::advance(1);
    EXPECT_FALSE(countdown->isCounting()) << "a button gone ends the wait";
}

TEST_F(CodeCountdown, GoesWithItsOwner) {
    auto* screen = new QObject;
    // The button gets no parent, so it outlives the screen and can still be examined; the test has
    // to delete it.
    auto* ownButton = new Button;
    QPointer<SmsCodeCountdown> owned = new SmsCodeCountdown(ownButton, screen);
    ownButton->setEnabled(false);
    owned->start();
    delete screen;
    EXPECT_TRUE(owned.isNull());
    Clock::advance(SmsCodeCountdown::kSeconds);
    EXPECT_FALSE(ownButton->isEnabled()) << "no tick reaches the button once the screen is gone";
    delete ownButton;
}
