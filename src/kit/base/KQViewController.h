#pragma once

#include "platform/ui/ViewController.h"

#include <QPointer>

class BarButtonItem;
class Button;
class QNetworkAccessManager;
class TabBarController;
class TabBarItem;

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

    // The layout without automatic scroll insets or bars over the content. Our stacks always
    // lay a screen out below its bars and never inset its scroll views, so there is nothing
    // to switch.
    void ios7ViewLayout() {}

    // References a screen may keep to its tab item, its tab bar controller and an HTTP client;
    // none is owned, and each reads as null once its object is gone.
    TabBarItem* kqTabBarItem() const;
    void setKqTabBarItem(TabBarItem* item);
    TabBarController* kqTabBarController() const;
    void setKqTabBarController(TabBarController* controller);
    QNetworkAccessManager* httpClient() const;
    void setHttpClient(QNetworkAccessManager* client);

    // Portrait only: the window keeps its phone shape and never turns.
    bool shouldAutorotate() const { return false; }
    Qt::ScreenOrientations supportedInterfaceOrientations() const { return Qt::PortraitOrientation; }
    bool shouldAutorotateToInterfaceOrientation(Qt::ScreenOrientation orientation) const {
        return supportedInterfaceOrientations().testFlag(orientation);
    }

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
    QPointer<TabBarItem> kqTabBarItem_;
    QPointer<TabBarController> kqTabBarController_;
    QPointer<QNetworkAccessManager> httpClient_;
};
