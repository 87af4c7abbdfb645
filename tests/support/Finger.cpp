/*
 * Turns points in a widget's coordinates into mouse events on the widget found under them. A press
 * picks that widget and keeps it in touched_; moves and the release go to it wherever the point
 * has gone since. As touched_ is shared by all callers, one touch has to end before the next
 * begins.
 */
#include "support/Finger.h"

#include "platform/ui/View.h"

#include <QTest>

namespace {

void turnTheEventLoop() {
    QCoreApplication::processEvents();
    // processEvents() does not carry out a pending deleteLater(), so those deletions are sent
    // separately.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Becomes null by itself when the touched widget is deleted, after which moves and the release
// send nothing.
QPointer<QWidget> Finger::touched_;

void Finger::press(QWidget* widget, const QPointF& point) {
    touched_ = targetAt(widget, point);
    QTest::mousePress(touched_, Qt::LeftButton, Qt::NoModifier, localPoint(touched_, widget, point));
}

void Finger::moveTo(QWidget* widget, const QPointF& point) {
    if (touched_) {
        QTest::mouseMove(touched_, localPoint(touched_, widget, point));
    }
}

void Finger::release(QWidget* widget, const QPointF& point) {
    if (touched_) {
        QTest::mouseRelease(touched_, Qt::LeftButton, Qt::NoModifier, localPoint(touched_, widget, point));
    }
    touched_ = nullptr;
}

void Finger::tap(QWidget* widget, const QPointF& point) {
    press(widget, point);
    release(widget, point);
}

void Finger::tap(QWidget* widget) { tap(widget, QRectF(widget->rect()).center()); }

void Finger::drag(QWidget* widget, const QPointF& from, const QPointF& to, int steps) {
    dragWithoutRelease(widget, from, to, steps);
    release(widget, to);
}

void Finger::dragTurningTheEventLoop(QWidget* widget, const QPointF& from, const QPointF& to, int steps) {
    press(widget, from);
    turnTheEventLoop();
    for (int step = 1; step <= steps; ++step) {
        // With 8 steps from x = 0 to x = 80 the moves land on 10, 20 and so on up to 80, so the
        // last one is `to` itself. The cast keeps step / steps from being cut to 0 as an integer
        // division.
        moveTo(widget, from + (to - from) * (double(step) / steps));
        turnTheEventLoop();
    }
    release(widget, to);
    turnTheEventLoop();
}

void Finger::dragWithoutRelease(QWidget* widget, const QPointF& from, const QPointF& to, int steps) {
    press(widget, from);
    for (int step = 1; step <= steps; ++step) {
        moveTo(widget, from + (to - from) * (double(step) / steps));
    }
}

QWidget* Finger::targetAt(QWidget* widget, const QPointF& point) {
    QWidget* window = widget->window();
    // The screen shows the views as laid out: in the app a layout asked for runs before the
    // window system's next touch arrives, so a finger never lands on a frame not yet placed.
    if (auto* root = dynamic_cast<View*>(window)) {
        root->layoutIfNeeded();
    }
    const QPoint inWindow = widget->mapTo(window, point.toPoint());
    QWidget* target = window->childAt(inWindow);
    // childAt gives null where no child lies under the point; the window itself then takes the
    // touch.
    return target ? target : window;
}

QPoint Finger::localPoint(QWidget* target, QWidget* widget, const QPointF& point) {
    // Goes through global coordinates because the target may be neither a parent nor a child of
    // `widget`, such as an overlay covering it.
    return target->mapFromGlobal(widget->mapToGlobal(point.toPoint()));
}
