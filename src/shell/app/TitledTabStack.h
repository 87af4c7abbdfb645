#pragma once

#include "shell/base/BaseNavigationController.h"

#include <functional>

// A tab's stack that gives the main navigation bar its title, and a right item when it is
// given a maker for one: what a tab uses until its own stack is built. Each time the stack
// is about to appear it makes a new right item and puts it on the tab bar's navigation item.
class TitledTabStack : public BaseNavigationController {
    Q_OBJECT
public:
    using ItemMaker = std::function<BarButtonItem*()>;

    TitledTabStack(const QString& title, ViewController* root, ItemMaker rightItemMaker = {});

    View* createTitleView() override;
    BarButtonItem* createRightButton() override;

protected:
    void viewWillAppear(bool animated) override;

private:
    QString title_;
    ItemMaker rightItemMaker_;
};
