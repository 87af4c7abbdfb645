#pragma once

#include "kit/base/BaseNavigationController.h"

// The "我的" tab's stack, with the user center as its root. It gives the main navigation bar
// its title while the tab is selected, and sets that bar's title text white, 19 points.
class UserCenterNavigationController : public BaseNavigationController {
    Q_OBJECT
public:
    explicit UserCenterNavigationController(ViewController* root = nullptr, QObject* parent = nullptr);

    View* createTitleView() override;

protected:
    void viewDidLoad() override;
};
