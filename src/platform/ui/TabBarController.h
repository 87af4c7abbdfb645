#pragma once

#include "platform/ui/TabBarControllerDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WeakDelegate.h"

class TabBar;

// Screens side by side, one shown at a time above a tab bar. Indexes are checked: selecting
// an index outside the tabs, or a screen that is not one of them, changes nothing.
class TabBarController : public ViewController {
    Q_OBJECT
public:
    explicit TabBarController(QObject* parent = nullptr);

    QList<ViewController*> viewControllers() const;
    void setViewControllers(const QList<ViewController*>& controllers);
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    ViewController* selectedViewController() const;
    void setSelectedViewController(ViewController* controller);

    TabBar* tabBar();
    bool isTabBarHidden() const { return tabBarHidden_; }
    void setTabBarHidden(bool hidden);

    TabBarControllerDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(TabBarControllerDelegate* delegate) { delegate_.set(delegate); }

protected:
    void loadView() override;
    QList<ViewController*> visibleChildren() const override;

private:
    void show(int index);
    void layoutTabs();

    QList<QPointer<ViewController>> tabs_;
    int selected_ = -1;
    TabBar* tabBar_ = nullptr;
    bool tabBarHidden_ = false;
    WeakDelegate<TabBarControllerDelegate> delegate_;
};
