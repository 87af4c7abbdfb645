#pragma once

#include "shell/BaseNavigationController.h"

// A tab's stack that gives the main navigation bar its title and nothing else: what a tab
// uses until its own stack is built.
class TitledTabStack : public BaseNavigationController {
    Q_OBJECT
public:
    TitledTabStack(const QString& title, ViewController* root);

    View* createTitleView() override;

private:
    QString title_;
};
