#include "kit/widgets/OverLayView.h"

#include "platform/ui/TouchRouter.h"

#include <QApplication>
#include <QMouseEvent>

OverLayView::OverLayView(const QRectF& frame) : View(frame) {
    setBackgroundColor(Qt::transparent);
    setUserInteractionEnabled(false);
    // Filters run newest first: made after the gesture router's, this one judges a press
    // before any gesture starts to track it.
    TouchRouter::instance();
    qApp->installEventFilter(this);
}

View* OverLayView::hitTest(const QPointF& point, const Touch& event) {
    OverLayViewDelegate* delegate = delegate_.get();
    return delegate ? delegate->overLayView(this, point, event) : this;
}

bool OverLayView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton || !watched->isWidgetType()) {
            return false;
        }
        // A press travelling up to a parent, or replayed, was judged when it first came.
        if (press->timestamp() != judgedPress_) {
            judgedPress_ = press->timestamp();
            swallowing_ = judgePress(static_cast<QWidget*>(watched), press);
        }
        return swallowing_;
    }
    case QEvent::MouseMove:
        return swallowing_;
    case QEvent::MouseButtonRelease:
        if (swallowing_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            swallowing_ = false;
            return true;
        }
        return false;
    default:
        return false;
    }
}

// The touch is the overlay's when it lands on what the overlay lies over and the delegate does
// not hand it to a view that holds what the finger is on.
bool OverLayView::judgePress(QWidget* target, const QMouseEvent* press) {
    if (!covers(target, press->globalPosition())) {
        return false;
    }
    const Touch touch{press->globalPosition(), qint64(press->timestamp())};
    View* taker = hitTest(touch.locationIn(this), touch);
    return !taker || taker == this || !(taker == target || taker->isAncestorOf(target));
}

bool OverLayView::covers(const QWidget* target, const QPointF& globalPosition) const {
    const View* covered = superview();
    if (!covered || !isVisible() || !covered->isAncestorOf(target)) {
        return false;
    }
    return bounds().contains(mapFromGlobal(globalPosition));
}
