#pragma once

#include "platform/ui/Animator.h"

#include <QAbstractAnimation>

// Real animations, held still: while it lives, Animator::animate starts true animations (not
// the tests' instant ones), and they move only when the test moves them on, never with the
// wall clock. Made while no animation runs; at its end animations are instant again.
class AnimationHold : public QAnimationDriver {
public:
    AnimationHold() {
        install();
        Animator::setInstant(false);
    }
    ~AnimationHold() override {
        Animator::setInstant(true);
        uninstall();
    }

    AnimationHold(const AnimationHold&) = delete;
    AnimationHold& operator=(const AnimationHold&) = delete;

    // Moves every running animation `milliseconds` on.
    void advanceBy(qint64 milliseconds) {
        elapsed_ += milliseconds;
        advance();
    }

    qint64 elapsed() const override { return elapsed_; }

private:
    qint64 elapsed_ = 0;
};
