#pragma once

#include "platform/ui/TabBarController.h"

// The app's tab bar controller: the platform one, kept as its own class so the app
// names it.
class BaseTabBarController : public TabBarController {
    Q_OBJECT
public:
    using TabBarController::TabBarController;
};
