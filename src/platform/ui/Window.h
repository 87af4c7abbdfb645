#pragma once

#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

class StatusBar;

// The app's one top-level window, phone sized. The key window is the one last made key and
// visible. In it lie, from the bottom: the root controller's view, screens presented modally,
// the status bar, and the overlays (alerts, action sheets, HUDs, prompts, popovers), which
// are plain views inside the window so that tests see and press them.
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

    void addPresentedView(View* view);
    void addOverlay(View* overlay);
    QList<View*> overlays() const;

    StatusBar* statusBar() const { return statusBar_; }

protected:
    void layoutSubviews() override;

private:
    void restack();

    QPointer<ViewController> root_;
    QList<QPointer<View>> presented_;
    QList<QPointer<View>> overlays_;
    StatusBar* statusBar_;
};
