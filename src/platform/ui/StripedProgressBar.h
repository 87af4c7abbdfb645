#pragma once

#include "platform/ui/ProgressGlide.h"
#include "platform/ui/View.h"

class Timer;

// A horizontal progress bar with rounded corners: a border, the filled part from the left in
// the fill colour, and slanted stripes over the fill that move to the right while the bar
// animates them. A value set with animation glides to its place.
class StripedProgressBar : public View {
    Q_OBJECT
public:
    static constexpr double AnimationSeconds = 0.3;
    // How far the stripes move per second while animated.
    static constexpr double StripeSpeed = 20;

    explicit StripedProgressBar(const QRectF& frame = QRectF());
    ~StripedProgressBar() override;

    // The value asked for, in [0, 1]; the drawn one follows it when it is animated.
    double progress() const { return progress_.value(); }
    double shownProgress() const { return progress_.shown(); }
    void setProgress(double progress, bool animated);

    QColor fillColor() const { return fillColor_; }
    void setFillColor(const QColor& color);
    QColor stripeColor() const { return stripeColor_; }
    void setStripeColor(const QColor& color);
    double stripeWidth() const { return stripeWidth_; }
    void setStripeWidth(double width);

    bool isStripeAnimating() const;
    void setStripeAnimating(bool animating);
    // Where the stripes stand, in points along the bar, within one stripe period.
    double stripeOffset() const { return stripeOffset_; }

protected:
    void draw(QPainter& painter) override;

private:
    void stepStripes();

    ProgressGlide progress_{this, AnimationSeconds};
    QColor fillColor_;
    QColor stripeColor_ = Qt::white;
    double stripeWidth_ = 7;
    double stripeOffset_ = 0;
    Timer* stripeTimer_;
};
