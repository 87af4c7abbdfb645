#pragma once

#include "platform/ui/ProgressGlide.h"
#include "platform/ui/View.h"

class Label;

// A modal progress overlay: it covers its host view, dims it and keeps every touch from the
// views beneath, with a dark rounded panel in the middle showing a determinate bar, a
// checkmark or a cross above a title. It fades in and out and deletes itself once dismissed.
class ModalProgressView : public View {
    Q_OBJECT
public:
    enum class Mode { Determinate, Checkmark, Cross };
    static constexpr double kFadeSeconds = 0.3;
    static constexpr double kProgressSeconds = 0.25;

    explicit ModalProgressView(Mode mode = Mode::Determinate);

    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    QString title() const;
    void setTitle(const QString& title);
    Label* titleLabel() const { return titleLabel_; }

    // The value last set, 0 to 1.
    double progress() const { return progress_.value(); }
    // Where the bar is drawn: it moves to progress() over kProgressSeconds when animated.
    double shownProgress() const { return progress_.shown(); }
    void setProgress(double progress, bool animated);

    // Covers `host` (a window takes it above its screens and status bar) and fades in.
    void showInView(View* host, bool animated);
    // Fades out, then leaves its host and deletes itself; once only.
    void dismiss(bool animated);
    bool isDismissing() const { return dismissing_; }
    // The rounded panel, in this view's coordinates.
    QRectF panelRect() const { return panelRect_; }

Q_SIGNALS:
    void dismissed();

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled() override;

private:
    QRectF indicatorRect() const;
    void drawBar(QPainter& painter, const QRectF& area) const;
    static void drawCheckmark(QPainter& painter, const QRectF& area);
    static void drawCross(QPainter& painter, const QRectF& area);

    Mode mode_;
    Label* titleLabel_;
    ProgressGlide progress_{this, kProgressSeconds};
    QRectF panelRect_;
    bool dismissing_ = false;
};
