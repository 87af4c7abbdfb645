#pragma once

class TabBarController;
class ViewController;

// What a tab bar controller tells its delegate; every operation is optional.
class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;

    virtual void didSelectViewController(TabBarController*, ViewController*) {}
};
