#pragma once

class View;

// The progress of a drawn bar: the value asked for, kept in [0, 1], and the value drawn, which
// glides to it over `seconds` when the change is animated. Every step repaints the owner.
class ProgressGlide {
public:
    ProgressGlide(View* owner, double seconds) : owner_(owner), seconds_(seconds) {}

    double value() const { return value_; }
    double shown() const { return shown_; }
    void set(double progress, bool animated);

private:
    View* owner_;
    double seconds_;
    double value_ = 0;
    double shown_ = 0;
};
