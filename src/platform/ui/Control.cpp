#include "platform/ui/Control.h"

#include <QEvent>

namespace {

// How far outside its bounds a finger may lift and still press a control.
constexpr double kTouchSlack = 70;

} // namespace

Control::States Control::state() const {
    States states = Normal;
    if (highlighted_) {
        states |= Highlighted;
    }
    if (!isEnabled()) {
        states |= Disabled;
    }
    if (selected_) {
        states |= Selected;
    }
    return states;
}

void Control::setSelected(bool selected) {
    if (selected_ != selected) {
        selected_ = selected;
        stateDidChange();
    }
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ != highlighted) {
        highlighted_ = highlighted;
        stateDidChange();
    }
}

void Control::setContentHorizontalAlignment(HorizontalAlignment alignment) {
    horizontalAlignment_ = alignment;
    stateDidChange();
}

void Control::touchesBegan(const Touch&) {
    if (!isEnabled()) {
        return;
    }
    touching_ = true;
    setHighlighted(true);
    Q_EMIT touchDown();
}

void Control::touchesMoved(const Touch& touch) {
    const bool inside = touchIsInside(touch);
    if (!touching_ || inside == highlighted_) {
        return;
    }
    setHighlighted(inside);
    if (inside) {
        Q_EMIT touchDragEnter();
    } else {
        Q_EMIT touchDragExit();
    }
}

void Control::touchesEnded(const Touch& touch) {
    if (!touching_) {
        return;
    }
    touching_ = false;
    setHighlighted(false);
    if (touchIsInside(touch)) {
        Q_EMIT touchUpInside();
    } else {
        Q_EMIT touchUpOutside();
    }
}

void Control::touchesCancelled() {
    if (!touching_) {
        return;
    }
    touching_ = false;
    setHighlighted(false);
    Q_EMIT touchCancel();
}

void Control::stateDidChange() {
    update();
}

bool Control::touchIsInside(const Touch& touch) const {
    return bounds()
        .adjusted(-kTouchSlack, -kTouchSlack, kTouchSlack, kTouchSlack)
        .contains(touch.locationIn(this));
}

void Control::changeEvent(QEvent* event) {
    View::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            touching_ = false;
            highlighted_ = false;
        }
        stateDidChange();
    }
}
