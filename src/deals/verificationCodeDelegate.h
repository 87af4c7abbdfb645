#pragma once

// Hears the verify button of a verificationCodeCell; the cell has disabled the button already.
class verificationCodeDelegate {
public:
    virtual ~verificationCodeDelegate() = default;

    virtual void enterVerificationCodeCallBack() = 0;
};
