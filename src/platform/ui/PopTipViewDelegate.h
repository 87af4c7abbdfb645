#pragma once

class PopTipView;

// Hears when the user closed a pop-tip bubble by tapping it.
class PopTipViewDelegate {
public:
    virtual ~PopTipViewDelegate() = default;
    virtual void popTipViewWasDismissedByUser(PopTipView* popTipView) = 0;
};
