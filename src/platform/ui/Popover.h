#pragma once

#include "platform/ui/OverlayView.h"

#include <QPointer>
#include <QSizeF>

class ViewController;

// A screen shown in a bubble that points its arrow at a view, over a lightly dimmed window. The
// bubble holds the screen's view at the content size, kept clear of the window's edges and of
// a keyboard of the given height. Tint 0 draws a plain white bubble, any other tint the bars'
// colour; the border is a hairline round the bubble. A tap outside the bubble dismisses it.
//
// It is an overlay of the anchor's window; when its host runs inside the search overlay (the
// overlay tagged kSearchOverlayTag, which runs screens of its own over the app's window), it
// shows over that overlay instead and goes with it.
class Popover : public OverlayView {
    Q_OBJECT
public:
    enum class ArrowDirection { Up, Down };
    static constexpr int kSearchOverlayTag = 100;
    static constexpr double kArrowHeight = 9;
    static constexpr double kArrowWidth = 18;
    static constexpr double kEdgeMargin = 5;
    static constexpr double kCornerRadius = 6;

    // The popover owns `content`.
    explicit Popover(ViewController* content);
    ~Popover() override;

    ViewController* contentViewController() const { return content_; }
    QSizeF contentSize() const { return contentSize_; }
    void setContentSize(const QSizeF& size);
    ArrowDirection arrowDirection() const { return arrowDirection_; }
    void setArrowDirection(ArrowDirection direction);
    int tint() const { return tint_; }
    void setTint(int tint);
    bool hasBorder() const { return border_; }
    void setBorder(bool border);
    double keyboardHeight() const { return keyboardHeight_; }
    void setKeyboardHeight(double height);

    // Shows the bubble pointing at `anchor`: over the search overlay of the anchor's window when
    // `inSearchOverlay` and that window has one, else as an overlay of the window. False when
    // the anchor lies in no window.
    bool presentFromView(View* anchor, bool inSearchOverlay);
    // The window's overlay tagged kSearchOverlayTag, or null.
    static View* searchOverlay(const Window* window);

    // The bubble, in the popover's coordinates; its body holds the content.
    View* bubble() const;
    // Where the arrow's tip points, in the popover's coordinates.
    QPointF arrowTip() const { return arrowTip_; }

    void touchesEnded(const Touch& touch) override;

protected:
    void layoutSubviews() override;

private:
    class Bubble;

    QPointer<ViewController> content_;
    Bubble* bubble_;
    QPointer<View> anchor_;
    QSizeF contentSize_{320, 480};
    ArrowDirection arrowDirection_ = ArrowDirection::Up;
    int tint_ = 0;
    bool border_ = true;
    double keyboardHeight_ = 0;
    QPointF arrowTip_;
};
