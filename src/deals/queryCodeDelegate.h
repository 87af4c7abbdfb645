#pragma once

// Hears the resend button of a queryCodeCell; the cell has disabled the button already.
class queryCodeDelegate {
public:
    virtual ~queryCodeDelegate() = default;

    virtual void queryCodeByPhoneNumCallBack() = 0;
};
