#pragma once

#include "deals/CameStoreViewController.h"
#include "kit/base/BaseController.h"

#include <QPointer>

// The verify screen a customer's page opens: the purchase-code check on its own, which pops
// the screen once a code is accepted. Its creator sends initViewController and
// refreshUI_All, then pushes it.
class TDController : public BaseController, public CameStoreDelegate {
    Q_OBJECT
public:
    explicit TDController(QObject* parent = nullptr);

    CameStoreViewController* cameStoreController() const { return cameStoreController_; }

    void refreshUI_All() override;
    void checkCodeOfBuyingCarsSuccess() override;

protected:
    void viewDidLoad() override;

private:
    void goBack();

    QPointer<CameStoreViewController> cameStoreController_;
};
