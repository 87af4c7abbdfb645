#pragma once

#include "platform/ui/Button.h"

// The orange "提交" button that the deal screens put inside the deal form's table.
class DealSubmitButton : public Button {
    Q_OBJECT
public:
    DealSubmitButton();
};
