#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <deque>

// A drag: begins once the touch has moved 10 points (and the should-begin check agrees),
// then reports every movement until the touch lifts.
class PanGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    using GestureRecognizer::GestureRecognizer;

    // How far the touch has moved since it went down (or since setTranslation).
    QPointF translationInView(const View* view) const;
    void setTranslation(const QPointF& translation, const View* view);
    // Where the touch went down, in `view`'s coordinates (the window's when null).
    QPointF startLocationInView(const View* view) const;
    // Points per second over the last tenth of a second; zero when the touch stood still.
    QPointF velocityInView(const View* view) const;

protected:
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void reset() override;

private:
    void addSample(const Touch& touch);

    QPointF origin_;
    std::deque<Touch> samples_;
};
