#pragma once

class NavigationController;
class ViewController;

// What a navigation stack tells its delegate around each change of its top screen; every
// operation is optional.
class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;

    virtual void willShowViewController(NavigationController*, ViewController*, bool /*animated*/) {}
    virtual void didShowViewController(NavigationController*, ViewController*, bool /*animated*/) {}
};
