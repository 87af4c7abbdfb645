#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>

// Drives the UI as a finger would, with Qt Test mouse events: it touches whatever the window
// shows at a point (the deepest widget there that takes touches), so a view that lets touches
// through is passed over just as on the screen. Points are in the given widget's coordinates.
class Finger {
public:
    static void press(QWidget* widget, const QPointF& point);
    // Moves the finger that is down; the events go to the widget it touched.
    static void moveTo(QWidget* widget, const QPointF& point);
    static void release(QWidget* widget, const QPointF& point);

    static void tap(QWidget* widget, const QPointF& point);
    static void tap(QWidget* widget);
    // Down at `from`, `steps` moves in a straight line, up at `to`.
    static void drag(QWidget* widget, const QPointF& from, const QPointF& to, int steps = 8);
    // As drag, with the event loop turning after every event as it does in the app: queued work
    // runs, and widgets let go of during the drag are deleted before the finger moves on.
    static void dragTurningTheEventLoop(QWidget* widget, const QPointF& from, const QPointF& to, int steps = 8);
    // Down at `from` and moved to `to`, still down.
    static void dragWithoutRelease(QWidget* widget, const QPointF& from, const QPointF& to, int steps = 8);

    // The widget a touch at `point` lands on, the window laid out as the screen shows it.
    static QWidget* targetAt(QWidget* widget, const QPointF& point);

private:
    static QPoint localPoint(QWidget* target, QWidget* widget, const QPointF& point);

    static QPointer<QWidget> touched_;
};
