#include "platform/ui/TouchRouter.h"

#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <QApplication>
#include <QMouseEvent>

TouchRouter& TouchRouter::instance() {
    static TouchRouter* const router = new TouchRouter;
    return *router;
}

TouchRouter::TouchRouter() { qApp->installEventFilter(this); }

QEvent::Type TouchRouter::cancelEventType() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool TouchRouter::eventFilter(QObject* watched, QEvent* event) {
    if (replaying_ || !watched->isWidgetType()) {
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        return mouse->button() == Qt::LeftButton && pressed(widget, mouse);
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        return (mouse->buttons() & Qt::LeftButton) && moved(mouse);
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        return mouse->button() == Qt::LeftButton && released(mouse);
    }
    default:
        return false;
    }
}

bool TouchRouter::pressed(QWidget* widget, QMouseEvent* event) {
    if (active_ && event->timestamp() == pressTimestamp_) {
        return false; // the same press travelling up to a parent
    }
    if (active_) {
        endSequence();
    }
    const QList<GestureRecognizer*> candidates = candidatesFor(widget);
    if (candidates.isEmpty()) {
        return false;
    }
    active_ = true;
    fingerDown_ = true;
    receiver_ = widget;
    pressTimestamp_ = event->timestamp();
    pressDelivered_ = false;
    winner_ = nullptr;
    const Touch touch = touchFrom(event);
    for (GestureRecognizer* candidate : candidates) {
        candidates_.append(candidate);
    }
    for (GestureRecognizer* candidate : candidates) {
        candidate->trackBegan(touch);
    }
    if (delayingCandidatePending()) {
        delayedPress_.reset(static_cast<QMouseEvent*>(event->clone()));
        return true;
    }
    pressDelivered_ = true;
    return false;
}

bool TouchRouter::moved(QMouseEvent* event) {
    if (!active_) {
        return false;
    }
    const Touch touch = touchFrom(event);
    if (!winner_) {
        const QList<QPointer<GestureRecognizer>> candidates = candidates_;
        for (const QPointer<GestureRecognizer>& candidate : candidates) {
            if (candidate && candidate->state() == GestureRecognizer::State::Possible) {
                candidate->trackMoved(touch);
            }
            if (winner_) {
                break;
            }
        }
        if (winner_) {
            return true;
        }
        if (delayedPress_ && !delayingCandidatePending()) {
            deliverDelayedPress();
        }
        return !pressDelivered_;
    }
    winner_->trackMoved(touch);
    return true;
}

bool TouchRouter::released(QMouseEvent* event) {
    if (!active_) {
        return false;
    }
    fingerDown_ = false;
    const Touch touch = touchFrom(event);
    if (winner_) {
        winner_->trackEnded(touch);
        endSequence();
        return true;
    }
    const QList<QPointer<GestureRecognizer>> candidates = candidates_;
    for (const QPointer<GestureRecognizer>& candidate : candidates) {
        if (candidate && candidate->state() == GestureRecognizer::State::Possible) {
            candidate->trackEnded(touch);
        }
        if (winner_) {
            break;
        }
    }
    const bool won = winner_ != nullptr;
    // A recognizer that wins as the finger lifts without cancelling the view's touches leaves the
    // view its whole touch: the press it held back, then this release.
    const bool shared = won && !winner_->cancelsTouchesInView();
    if ((!won || shared) && delayedPress_) {
        deliverDelayedPress();
    }
    const bool swallowed = won && !(shared && pressDelivered_);
    endSequence();
    return swallowed;
}

bool TouchRouter::holdsTouch(const QWidget* widget) const {
    return fingerDown_ && receiver_ && widget && (widget == receiver_ || widget->isAncestorOf(receiver_));
}

bool TouchRouter::claim(GestureRecognizer* recognizer) {
    if (!active_ || (winner_ && winner_ != recognizer)) {
        return false;
    }
    winner_ = recognizer;
    for (const QPointer<GestureRecognizer>& candidate : std::as_const(candidates_)) {
        if (candidate && candidate != recognizer) {
            candidate->fail();
        }
    }
    if (recognizer->cancelsTouchesInView()) {
        delayedPress_.reset();
        if (pressDelivered_) {
            cancelReceiverTouches();
        }
    }
    return true;
}

QList<GestureRecognizer*> TouchRouter::candidatesFor(QWidget* receiver) const {
    QList<GestureRecognizer*> candidates;
    bool insideControl = false;
    for (QWidget* widget = receiver; widget; widget = widget->parentWidget()) {
        auto* view = qobject_cast<View*>(widget);
        if (view && view->isVisible()) {
            for (GestureRecognizer* recognizer : view->gestureRecognizers()) {
                if (recognizer->isEnabled() && !(insideControl && recognizer->yieldsToControls())) {
                    candidates.append(recognizer);
                }
            }
        }
        // A text field is a control too: a tap on it is the field's, to begin editing.
        insideControl = insideControl || qobject_cast<Control*>(widget) != nullptr ||
                        qobject_cast<TextField*>(widget) != nullptr;
    }
    return candidates;
}

bool TouchRouter::delayingCandidatePending() const {
    return std::any_of(candidates_.begin(), candidates_.end(), [](const QPointer<GestureRecognizer>& candidate) {
        return candidate && candidate->delaysTouchesBegan() &&
               candidate->state() == GestureRecognizer::State::Possible;
    });
}

void TouchRouter::deliverDelayedPress() {
    std::unique_ptr<QMouseEvent> press = std::move(delayedPress_);
    pressDelivered_ = true;
    if (receiver_) {
        replaying_ = true;
        QCoreApplication::sendEvent(receiver_, press.get());
        replaying_ = false;
    }
}

void TouchRouter::cancelReceiverTouches() {
    if (!receiver_) {
        return;
    }
    if (qobject_cast<View*>(receiver_)) {
        QEvent cancel(cancelEventType());
        QCoreApplication::sendEvent(receiver_, &cancel);
        return;
    }
    // A plain widget has no cancel: end its press where it began.
    const QPointF position = receiver_->mapFromGlobal(QCursor::pos());
    QMouseEvent release(QEvent::MouseButtonRelease, position, receiver_->mapToGlobal(position), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    replaying_ = true;
    QCoreApplication::sendEvent(receiver_, &release);
    replaying_ = false;
}

void TouchRouter::endSequence() {
    const QList<QPointer<GestureRecognizer>> candidates = std::exchange(candidates_, {});
    active_ = false;
    fingerDown_ = false;
    winner_ = nullptr;
    receiver_ = nullptr;
    delayedPress_.reset();
    for (const QPointer<GestureRecognizer>& candidate : candidates) {
        if (candidate) {
            candidate->cancel();
            candidate->reset();
        }
    }
}

Touch TouchRouter::touchFrom(const QMouseEvent* event) const {
    return Touch{event->globalPosition(), qint64(event->timestamp())};
}
