#include "account/AccountFlowWaiting.h"

#include "account/AccountFlowForm.h"

AccountFlowWaiting::~AccountFlowWaiting() {
    if (showing_) {
        AccountFlowForm::hideWaiting();
    }
}

void AccountFlowWaiting::start() {
    showing_ = true;
    AccountFlowForm::showWaiting();
}

void AccountFlowWaiting::end() {
    showing_ = false;
    AccountFlowForm::hideWaiting();
}
