#pragma once

#include "platform/foundation/Timer.h"
#include "platform/ui/View.h"

class ActivityIndicatorView;
class Label;

// A progress HUD laid over a view: a spinner, a progress ring, a view of the caller's or
// nothing, above a centred white label and a details label, on the stretchable "promptBg"
// image drawn over its whole frame. It fades in and out (0.3 s), can hide itself after a
// delay (a timer, cancellable), and tells wasHidden once a hide has finished.
class ProgressHUD : public View {
    Q_OBJECT
public:
    enum class Mode { Indeterminate = 0, Determinate = 1, AnnularDeterminate = 2, CustomView = 3, Text = 4 };
    static constexpr double kFadeSeconds = 0.3;

    // Takes `view`'s bounds as its frame; the caller adds it.
    explicit ProgressHUD(View* view);

    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    Label* label() const { return label_; }
    Label* detailsLabel() const { return detailsLabel_; }
    QString labelText() const;
    void setLabelText(const QString& text);
    void setLabelFont(const QFont& font);
    QString detailsLabelText() const;
    void setDetailsLabelText(const QString& text);
    void setDetailsLabelFont(const QFont& font);
    double margin() const { return margin_; }
    void setMargin(double margin);
    double xOffset() const { return xOffset_; }
    double yOffset() const { return yOffset_; }
    void setOffset(double x, double y);
    View* customView() const { return customView_; }
    // The HUD takes the view; the previous one is deleted.
    void setCustomView(View* view);
    double progress() const { return progress_; }
    void setProgress(double progress);
    // Removed from the superview and deleted once hidden.
    void setRemoveFromSuperViewOnHide(bool remove) { removeOnHide_ = remove; }

    void show(bool animated);
    void hide(bool animated);
    // Hides after `seconds` on the main thread; replaces a pending delayed hide.
    void hideAfterDelay(bool animated, double seconds);
    void cancelDelayedHide() { delayedHide_.stop(); }
    bool hasDelayedHide() const { return delayedHide_.isActive(); }
    bool isShown() const { return shown_; }

Q_SIGNALS:
    void wasHidden(ProgressHUD* hud);

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    void finishHide();

    Mode mode_ = Mode::Indeterminate;
    ActivityIndicatorView* spinner_;
    Label* label_;
    Label* detailsLabel_;
    QPointer<View> customView_;
    double margin_ = 20;
    double xOffset_ = 0;
    double yOffset_ = 0;
    double progress_ = 0;
    bool removeOnHide_ = false;
    bool shown_ = false;
    int hideSerial_ = 0;
    bool delayedHideAnimated_ = true;
    Timer delayedHide_;
    // Ends with the HUD's own part: a view torn down deletes its running fade with it, and the
    // fade's end must then not finish a hide on a HUD half destroyed.
    QObject alive_;
};
