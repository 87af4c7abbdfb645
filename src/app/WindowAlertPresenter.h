#pragma once

#include "platform/ui/AlertPresenter.h"

// Shows service alerts as alert views in the key window; the first button is the cancel one.
class WindowAlertPresenter : public AlertPresenter {
public:
    Withdraw show(const Alert& alert, Tapped tapped) override;
};
