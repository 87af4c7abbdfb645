#pragma once

#include "deals/ClinchDealDelegate.h"
#include "deals/ClinchDealForm.h"
#include "kit/base/BaseController.h"

#include <QPointer>

class Button;

// The upload-VIN screen of one customer, opened from the customer's page: the deal form
// without a customer row (the page hands the customer over) and its "提交" button, which
// pops the screen once the deal is accepted. Its creator sends initViewController,
// refreshUI_All and refreshCustomerName, then pushes it.
class UploadBillController : public BaseController, public ClinchDealDelegate {
    Q_OBJECT
public:
    explicit UploadBillController(QObject* parent = nullptr);

    Button* uploadOrderBtn() const { return uploadOrderBtn_; }
    ClinchDealForm* clinchDealController() const { return clinchDealController_; }

    void alloc_All() override;
    void addEvent_All() override;
    void refreshUI_All() override;

    // The customer the deal is for: shown nowhere, sent with the upload; its id `cid` is the one
    // the server lists its deals by.
    void refreshCustomerName(const QString& name, const QString& phone, qint64 cid);
    void pressUpload();
    void uploadDealInfoSuccess() override;

protected:
    void viewDidLoad() override;

private:
    void goBack();

    Button* uploadOrderBtn_ = nullptr;
    QPointer<ClinchDealForm> clinchDealController_;
};
