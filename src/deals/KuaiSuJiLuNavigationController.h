#pragma once

#include "kit/base/BaseNavigationController.h"

// The stack of the quick-record tab. While the tab is selected the main bar shows its title
// "快速记录" and its history button, which opens the deal history on the main stack.
class KuaiSuJiLuNavigationController : public BaseNavigationController {
    Q_OBJECT
public:
    explicit KuaiSuJiLuNavigationController(ViewController* root = nullptr, QObject* parent = nullptr);

    View* createTitleView() override;
    BarButtonItem* createRightButton() override;
    void pressHistory();
};
