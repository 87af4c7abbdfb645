#pragma once

// Told by SexCell when one of its two buttons is pressed.
class sexChooseDelegate {
public:
    virtual ~sexChooseDelegate() = default;
    virtual void isBoyCallback() {}
    virtual void isGirlCallback() {}
};
