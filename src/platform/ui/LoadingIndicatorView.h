#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <QElapsedTimer>
#include <QTimer>

// A small loading indicator: a background picture with a spinner picture over it that turns
// clockwise while the indicator animates. Unlike the platform's activity indicator it stays
// visible while it stands still, showing its background alone.
class LoadingIndicatorView : public View {
    Q_OBJECT
public:
    explicit LoadingIndicatorView(const QRectF& frame);

    Image backgroundImage() const { return background_; }
    void setBackgroundImage(const Image& image);
    Image spinnerImage() const { return spinner_; }
    void setSpinnerImage(const Image& image);
    // The time of one full turn; 1 second unless told otherwise.
    double secondsPerTurn() const { return secondsPerTurn_; }
    void setSecondsPerTurn(double seconds);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

protected:
    void draw(QPainter& painter) override;

private:
    double angle() const;

    Image background_;
    Image spinner_;
    double secondsPerTurn_ = 1.0;
    bool animating_ = false;
    QElapsedTimer turning_;
    QTimer repaint_;
};
