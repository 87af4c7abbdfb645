#pragma once

#include "kit/widgets/OverLayViewDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakDelegate.h"

// A clear view laid over others whose delegate chooses, touch by touch, who takes a touch
// that lands on it: a view beneath (the touch goes on to what the finger is on, when that
// lies in the chosen view) or the overlay itself, which takes the whole touch and does
// nothing with it. Without a delegate the overlay takes every touch.
//
// The overlay is transparent to the mouse and judges each press before any view or gesture
// of the window sees it, so a touch it lets through reaches its views and their gestures as
// if the overlay were not there.
class OverLayView : public View {
    Q_OBJECT
public:
    explicit OverLayView(const QRectF& frame = QRectF());

    OverLayViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(OverLayViewDelegate* delegate) { delegate_.set(delegate); }

    // The view that takes a touch at `point` (in this view's coordinates).
    View* hitTest(const QPointF& point, const Touch& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool covers(const QWidget* target, const QPointF& globalPosition) const;
    bool judgePress(QWidget* target, const QMouseEvent* press);

    WeakDelegate<OverLayViewDelegate> delegate_;
    quint64 judgedPress_ = 0;
    bool swallowing_ = false;
};
