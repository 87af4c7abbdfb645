#pragma once

#include "deals/CodeEntryCell.h"
#include "deals/queryCodeDelegate.h"
#include "platform/ui/WeakDelegate.h"

// The resend row of the check form: the buyer's phone field and the button that has the
// server send the purchase code to that phone again.
class queryCodeCell : public CodeEntryCell {
    Q_OBJECT
public:
    queryCodeCell();

    TextField* txfPhoneNum() const { return field(); }
    Button* btnQuery() const { return button(); }

    queryCodeDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(queryCodeDelegate* delegate) { delegate_.set(delegate); }

protected:
    void buttonPressed() override;

private:
    WeakDelegate<queryCodeDelegate> delegate_;
};
