#pragma once

#include "platform/foundation/Timer.h"
#include "platform/ui/GestureRecognizer.h"

// A touch held still (within 10 points) for the minimum press duration: begins then, reports
// movements, and ends when the touch lifts.
class LongPressGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    explicit LongPressGestureRecognizer(QObject* parent = nullptr);

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }

protected:
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void reset() override;

private:
    double minimumPressDuration_ = 0.5;
    Timer timer_;
};
