#pragma once

class ForceUpdateController;

// Told when the forced-update overlay's "更新" button is pressed.
class ForceUpdateControllerDelegate {
public:
    virtual ~ForceUpdateControllerDelegate() = default;

    virtual void pressUpdate(ForceUpdateController* controller) = 0;
};
