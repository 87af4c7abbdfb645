#include "shell/TitledTabStack.h"

#include "shell/CommonControl.h"

TitledTabStack::TitledTabStack(const QString& title, ViewController* root)
    : BaseNavigationController(root), title_(title) {}

View* TitledTabStack::createTitleView() { return CommonControl().createTitleViewWithName(title_); }
