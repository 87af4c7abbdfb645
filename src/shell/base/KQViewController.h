#pragma once

#include "platform/ui/ViewController.h"

class BarButtonItem;
class Button;

// The base of the calendar screens, the reminder editor and detail, the QR-code screen and
// the calculator: hides the tab bar while pushed, builds text bar items, paints the screen
// background RGB (242, 242, 242) and asks for the light status bar.
class KQViewController : public ViewController {
    Q_OBJECT
public:
    explicit KQViewController(QObject* parent = nullptr);

    bool isOnScreen() const { return isOnScreen_; }
    bool touchNavBack() const { return touchNavBack_; }
    // On a KQNavigationController also switches its edge drag on or off; other stacks keep
    // their drag.
    void setTouchNavBack(bool on);

    // A bar item holding buttonWithText(text).
    BarButtonItem* barButtonItemWithText(const QString& text) const;
    // Null for a null text; "返回" shows the picture "fanhui" ("fanhui_b" while pressed).
    Button* buttonWithText(const QString& text) const;

    void setLeftItemTitle(const QString& title);
    void setRightItemTitle(const QString& title);
    virtual void navLeftItemPressed();
    virtual void navRightItemPressed();
    void hiddenLeftItem();
    void hiddenRightItem();
    void enableLeftItem();
    void disableLeftItem();
    void enableRightItem();
    void disableRightItem();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    bool isOnScreen_ = false;
    bool touchNavBack_ = true;
};
