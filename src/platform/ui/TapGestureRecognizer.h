#pragma once

#include "platform/ui/GestureRecognizer.h"

// A single tap: the touch lifts within 10 points of where it went down. A tap on a button
// or another control inside the view is left to the control.
class TapGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    using GestureRecognizer::GestureRecognizer;

protected:
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    bool yieldsToControls() const override { return true; }
};
