#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <QElapsedTimer>
#include <QTimer>

#include <array>

// A small loading indicator: a background picture with a spinner picture over it that turns
// clockwise while the indicator animates. Each of the three styles has its own size, its own
// background and its own spinner picture. Unlike the platform's activity indicator it stays
// visible while it stands still, showing its background alone.
class LoadingIndicatorView : public View {
    Q_OBJECT
public:
    enum class Style { Small, Normal, Large };

    explicit LoadingIndicatorView(Style style = Style::Small);

    Style style() const { return style_; }
    // Shows the style's pictures at the style's size (30, 40 or 60 points square).
    void setStyle(Style style);
    Image backgroundImage(Style style) const;
    void setBackgroundImage(const Image& image, Style style);
    Image spinnerImage(Style style) const;
    void setSpinnerImage(const Image& image, Style style);
    // The time of one full turn; 1 second unless told otherwise.
    double secondsPerTurn() const { return secondsPerTurn_; }
    void setSecondsPerTurn(double seconds);

    // What shows behind the spinner now: the background of the current style.
    Image shownBackgroundImage() const { return backgroundImage(style_); }

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

protected:
    void draw(QPainter& painter) override;

private:
    struct Pictures {
        Image background;
        Image spinner;
    };

    Pictures& pictures(Style style) { return pictures_[std::size_t(style)]; }
    const Pictures& pictures(Style style) const { return pictures_[std::size_t(style)]; }
    double angle() const;

    Style style_;
    std::array<Pictures, 3> pictures_;
    double secondsPerTurn_ = 1.0;
    bool animating_ = false;
    QElapsedTimer turning_;
    QTimer repaint_;
};
