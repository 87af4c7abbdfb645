#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <functional>

class View;

// A single tap: the touch lifts within 10 points of where it went down. A tap on a button
// or another control inside the view is left to the control.
class TapGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    using GestureRecognizer::GestureRecognizer;

    // Adds to `view` a tap that runs `action` while `context` lives and still lets the tapped
    // view have its touch: how a screen ends editing, or closes, on a tap beside its controls.
    static TapGestureRecognizer* addPassingThrough(View* view, QObject* context,
                                                   std::function<void()> action);

protected:
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    bool yieldsToControls() const override { return true; }
};
