#pragma once

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <functional>

class StatusBar;

// The app's one top-level window, phone sized. The key window is the one last made key and
// visible. In it lie, from the bottom: the root controller's view, screens presented modally,
// the status bar, and the overlays (alerts, action sheets, HUDs, prompts, popovers), which
// are plain views inside the window so that tests see and press them.
//
// An overlay may run screens of its own (the page opened from the search is one): it stands
// for a window of its own over the app's. A screen presented from a screen in such an overlay
// is laid over that overlay, as one presented over its own window would be, and never under it;
// the overlays laid after that one (an alert the screen put up while it loaded, a HUD) stay over
// it, as they stay over the screens presented from the root's.
//
// returnToRoot takes the window back to its root screen alone, as when the salesperson using
// it signs out: every overlay goes (but the lasting ones), every screen presented over another
// is dismissed and every stack in the root's tree is popped to its first screen, all at once.
// The screens let go are deleted as containers delete them, so their guarded callbacks drop
// answers that come later.
class Window : public View {
    Q_OBJECT
public:
    explicit Window(const QRectF& frame = QRectF(0, 0, Screen::DefaultWidth, Screen::DefaultHeight));
    ~Window() override;

    static Window* keyWindow();
    // The key window, or before any is made key the newest window: the screen the app has.
    static Window* mainWindow();
    void makeKeyAndVisible();
    bool isKeyWindow() const { return keyWindow() == this; }

    ViewController* rootViewController() const { return root_; }
    // The window owns its root controller; a replaced one is deleted.
    void setRootViewController(ViewController* controller);

    // Lays the view of a presented screen over the screen that presents it, whose view is
    // `presenter`: with the presented screens, or right over the overlay that holds `presenter`
    // (under the overlays laid after it), as an overlay that `dismiss` takes away when the
    // window returns to its root.
    void addPresentedView(View* view, View* presenter = nullptr, std::function<void()> dismiss = {});
    // Lays `overlay` over everything, or raises it when it is there already. `close` is how it
    // goes when the window returns to its root; without one it is taken out, hidden and deleted
    // later (its owner holds it by a QPointer). Added again without `close`, an overlay keeps the
    // way out it was given before.
    void addOverlay(View* overlay, std::function<void()> close = {});
    // An overlay that is the app's and not a screen's (the prompt queue's mask, the forced
    // update): a return to the root leaves it where it is.
    void addLastingOverlay(View* overlay);
    QList<View*> overlays() const;

    // Closes the overlays that show (newest first), dismisses every screen presented over
    // another and pops every stack among the root's controllers to its root, without
    // animation. Overlays added by a closing one stay.
    void returnToRoot();

    StatusBar* statusBar() const { return statusBar_; }

protected:
    void layoutSubviews() override;

private:
    void restack();
    // The overlay that `view` lies in, or null when it lies under the overlays.
    View* overlayHolding(View* view) const;

    QPointer<ViewController> root_;
    struct Overlay {
        QPointer<View> view;
        std::function<void()> close;
        bool lasting = false;
    };
    // Lays `overlay` over everything, or right over `holder` when one is given.
    void layOver(View* overlay, std::function<void()> close, bool lasting, View* holder = nullptr);
    void closeOverlays();
    void dismissPresentedScreens();
    void popStacksToRoot();

    QList<QPointer<View>> presented_;
    QList<Overlay> overlays_;
    StatusBar* statusBar_;
};
