#pragma once

#include <QString>

#include <functional>

class ProgressHUD;
class View;

// One-call HUDs bound to one view, independent of the prompt queue: a loading HUD that stays
// until the view hides it, and timed messages that remove themselves (timers, no waiting
// threads). Each call makes a new HUD over the view, so several may stack.
class ViewHud {
public:
    // Texts shorter than this (UTF-16 code units) show in the label, longer ones in the details.
    static constexpr int kShortMessageLength = 18;

    static ProgressHUD* showLoadingHudWithMessage(View* view, const QString& text, bool userInteractEnabled = false);
    static ProgressHUD* showProgressLoadingHudWithMessage(View* view, const QString& text, bool userInteractEnabled);
    // Hides and removes at once the topmost HUD among the view's direct subviews.
    static void hideLoadingHud(View* view);

    static ProgressHUD* showMessage(View* view, const QString& text, double delay);
    static ProgressHUD* showDetailMessage(View* view, const QString& text, double delay);
    // The message's centre moves down by y / 2.
    static ProgressHUD* showMessage(View* view, const QString& text, double y, double delay);
    static ProgressHUD* showDetailMessage(View* view, const QString& text, double y, double delay);
    static ProgressHUD* showDownMessage(View* view, const QString& text, double delay);
    // `delayMs` counts milliseconds; the HUD takes the view's touches meanwhile.
    static ProgressHUD* showMessage(View* view, const QString& text, double delayMs, std::function<void()> completion);
    static ProgressHUD* showOrientationHudWithDelay(View* view, double delay);

private:
    static ProgressHUD* makeHud(View* host, bool userInteractEnabled);
    // Hides after `seconds`, then removes the HUD (and `container`) and runs `completion`.
    static void endAfter(ProgressHUD* hud, double seconds, View* container = nullptr,
                         std::function<void()> completion = {});
    static View* addContainer(View* view, const QRectF& frame);
};
