#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/TouchRouter.h"
#include "platform/ui/View.h"

GestureRecognizer::GestureRecognizer(QObject* parent) : QObject(parent) {}

GestureRecognizer::~GestureRecognizer() { detach(); }

View* GestureRecognizer::view() const { return view_; }

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    if (!enabled) {
        cancel();
    }
}

QPointF GestureRecognizer::locationInView(const View* view) const {
    if (view) {
        return current_.locationIn(view);
    }
    return current_.locationIn(view_ ? view_->window() : nullptr);
}

void GestureRecognizer::touchBegan(const Touch&) {}

void GestureRecognizer::touchMoved(const Touch&) {}

void GestureRecognizer::touchEnded(const Touch&) {}

void GestureRecognizer::touchCancelled() { cancel(); }

void GestureRecognizer::reset() { state_ = State::Possible; }

bool GestureRecognizer::begin() {
    if (state_ != State::Possible) {
        return false;
    }
    if ((shouldBegin_ && !shouldBegin_()) || !TouchRouter::instance().claim(this)) {
        fail();
        return false;
    }
    setState(State::Began);
    return true;
}

void GestureRecognizer::changed() {
    if (state_ == State::Began || state_ == State::Changed) {
        setState(State::Changed);
    }
}

void GestureRecognizer::end() {
    if (state_ == State::Began || state_ == State::Changed) {
        setState(State::Ended);
    }
}

void GestureRecognizer::cancel() {
    if (state_ == State::Began || state_ == State::Changed) {
        setState(State::Cancelled);
    }
}

void GestureRecognizer::fail() {
    if (state_ == State::Possible) {
        state_ = State::Failed;
    }
}

bool GestureRecognizer::recognize() {
    if (state_ != State::Possible) {
        return false;
    }
    if ((shouldBegin_ && !shouldBegin_()) || !TouchRouter::instance().claim(this)) {
        fail();
        return false;
    }
    setState(State::Ended);
    return true;
}

void GestureRecognizer::attach(View* view) {
    detach();
    view_ = view;
    if (!parent()) {
        setParent(view);
    }
}

void GestureRecognizer::detach() {
    if (view_) {
        view_->forgetGestureRecognizer(this);
    }
    view_ = nullptr;
}

void GestureRecognizer::setState(State state) {
    state_ = state;
    Q_EMIT action();
}

void GestureRecognizer::trackBegan(const Touch& touch) {
    first_ = touch;
    current_ = touch;
    touchBegan(touch);
}

void GestureRecognizer::trackMoved(const Touch& touch) {
    current_ = touch;
    touchMoved(touch);
}

void GestureRecognizer::trackEnded(const Touch& touch) {
    current_ = touch;
    touchEnded(touch);
}
