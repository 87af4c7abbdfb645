#pragma once

#include "platform/ui/Touch.h"

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <memory>

class GestureRecognizer;

// Feeds the mouse, standing in for a finger, to the gesture recognizers attached to the
// touched view and its ancestors, and settles which of them wins a touch sequence. Watches
// the whole application once the first recognizer is attached; sequences without any
// recognizer pass untouched.
class TouchRouter : public QObject {
    Q_OBJECT
public:
    static TouchRouter& instance();
    // The event a view gets when a gesture took over its touches.
    static QEvent::Type cancelEventType();

    // A recognizer asks to win the current sequence; false when another already has.
    bool claim(GestureRecognizer* recognizer);
    // Whether the finger that is down went down on `widget` or on a widget inside it. Such a
    // widget must stay while the finger is down: the rest of the touch, its lift included, goes
    // to the widget the finger went down on, and is lost with it. False from the lift on.
    bool holdsTouch(const QWidget* widget) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TouchRouter();

    bool pressed(QWidget* widget, QMouseEvent* event);
    bool moved(QMouseEvent* event);
    bool released(QMouseEvent* event);
    QList<GestureRecognizer*> candidatesFor(QWidget* receiver) const;
    bool delayingCandidatePending() const;
    void deliverDelayedPress();
    void cancelReceiverTouches();
    void endSequence();
    Touch touchFrom(const QMouseEvent* event) const;

    bool active_ = false;
    bool fingerDown_ = false;
    bool pressDelivered_ = false;
    bool replaying_ = false;
    quint64 pressTimestamp_ = 0;
    QPointer<QWidget> receiver_;
    QList<QPointer<GestureRecognizer>> candidates_;
    QPointer<GestureRecognizer> winner_;
    std::unique_ptr<QMouseEvent> delayedPress_;
};
