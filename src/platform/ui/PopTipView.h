#pragma once

#include "platform/ui/PopTipViewDelegate.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakDelegate.h"

#include <QPointer>

// A bubble that holds a view and points at another one: it goes under its target with the
// pointer up when the content fits below, else above it with the pointer down, kept inside the
// container it is shown in. A tap on the bubble closes it and tells the delegate; dismiss
// closes it without telling. The bubble is drawn flat: one fill, one border, rounded corners.
class PopTipView : public View {
    Q_OBJECT
public:
    static constexpr double kPointerSize = 10;
    static constexpr double kPadding = 6;
    static constexpr double kSideMargin = 5;
    static constexpr double kFadeSeconds = 0.2;

    // The bubble owns `content`, shown at its current size.
    explicit PopTipView(View* content);

    View* content() const { return content_; }
    View* target() const { return target_; }
    bool pointsUp() const { return pointsUp_; }
    PopTipViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(PopTipViewDelegate* delegate) { delegate_.set(delegate); }
    void setFillColor(const QColor& color);
    void setStrokeColor(const QColor& color);
    void setStrokeWidth(double width);
    void setBubbleCornerRadius(double radius);

    // Shows the bubble inside `container`, pointing at `target` (a view inside it).
    void presentPointingAtView(View* target, View* container, bool animated);
    // Takes the bubble away and deletes it.
    void dismissAnimated(bool animated);

    void touchesEnded(const Touch& touch) override;

protected:
    void draw(QPainter& painter) override;

private:
    QPointer<View> content_;
    QPointer<View> target_;
    WeakDelegate<PopTipViewDelegate> delegate_;
    QColor fill_ = Qt::white;
    QColor stroke_ = Qt::gray;
    double strokeWidth_ = 1;
    double bubbleRadius_ = 4;
    double pointerX_ = 0;
    bool pointsUp_ = true;
    bool dismissing_ = false;
};
