#pragma once

#include "platform/ui/NavigationControllerDelegate.h"

// The delegate of a stack with pan-to-go-back: told while a drag moves the page and when it
// is let go. Both operations are optional.
class BaseNavigationControllerDelegate : public NavigationControllerDelegate {
public:
    virtual void notifyPanBegin() {}
    virtual void notifyPanEnd() {}
};
