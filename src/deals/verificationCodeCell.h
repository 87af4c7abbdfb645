#pragma once

#include "deals/CodeEntryCell.h"
#include "deals/verificationCodeDelegate.h"
#include "platform/ui/WeakDelegate.h"

// The purchase-code row of the check form: the code field and the verify button.
class verificationCodeCell : public CodeEntryCell {
    Q_OBJECT
public:
    verificationCodeCell();

    TextField* txfCode() const { return field(); }
    Button* btnVerification() const { return button(); }

    verificationCodeDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(verificationCodeDelegate* delegate) { delegate_.set(delegate); }

protected:
    void buttonPressed() override;

private:
    WeakDelegate<verificationCodeDelegate> delegate_;
};
