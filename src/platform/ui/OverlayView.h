#pragma once

#include "platform/ui/View.h"

#include <functional>

class Window;

// A view laid over the whole window, above every screen, dimming what lies beneath: the base
// of alerts, action sheets, HUDs and popovers. It fades in when presented and deletes itself
// once dismissed.
class OverlayView : public View {
    Q_OBJECT
public:
    // The dimming defaults to the system's 40 % black; only overlays use it.
    explicit OverlayView(const QColor& dimming = QColor(0, 0, 0, 102));

    // Into `window`, or the key window when null; answers false when there is no window.
    bool present(Window* window = nullptr);
    // Over the whole of `host` instead of a window (an overlay that runs its own screens);
    // answers false when there is no host.
    bool presentOver(View* host);
    void dismiss(bool animated, std::function<void()> done = {});
    bool isPresented() const { return presented_; }
    bool isDismissing() const { return dismissing_; }

protected:
    // Puts the content where it rests; runs inside the present animation.
    virtual void animateIn();
    // Puts the content where it is out of sight; runs before the present animation (as its
    // starting point) and inside the dismiss animation.
    virtual void animateOut();

private:
    void fadeIn();

    bool presented_ = false;
    bool dismissing_ = false;
};
