#include "platform/ui/OverlayView.h"

#include "platform/foundation/Guarded.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Window.h"

namespace {

constexpr double kFadeSeconds = 0.2;

} // namespace

OverlayView::OverlayView(const QColor& dimming) {
    setBackgroundColor(dimming);
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
}

bool OverlayView::present(Window* window) {
    if (!window) {
        window = Window::keyWindow();
    }
    if (!window || presented_) {
        return false;
    }
    presented_ = true;
    setFrame(window->bounds());
    // When the window returns to its root, the overlay goes at once, reporting nothing.
    window->addOverlay(this, [this] { dismiss(false); });
    fadeIn();
    return true;
}

bool OverlayView::presentOver(View* host) {
    if (!host || presented_) {
        return false;
    }
    presented_ = true;
    setFrame(host->bounds());
    host->addSubview(this);
    fadeIn();
    return true;
}

void OverlayView::fadeIn() {
    layoutIfNeeded();
    setAlpha(0);
    animateOut();
    Animator::animate(kFadeSeconds, [this] {
        setAlpha(1);
        animateIn();
    });
}

void OverlayView::dismiss(bool animated, std::function<void()> done) {
    if (dismissing_) {
        return;
    }
    dismissing_ = true;
    auto remove = guarded(this, [this] {
        presented_ = false;
        setHidden(true);
        deleteLater();
    });
    Animator::animate(
        animated ? kFadeSeconds : 0,
        [this] {
            setAlpha(0);
            animateOut();
        },
        [remove, done = std::move(done)](bool) {
            remove();
            if (done) {
                done();
            }
        });
}

void OverlayView::animateIn() {}

void OverlayView::animateOut() {}
