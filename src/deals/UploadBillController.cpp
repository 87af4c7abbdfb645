/*
 * Wraps the deal form as a screen for one customer and adds a submit button to it. The button is
 * made first, then connected, then placed by refreshUI_All, which also creates the form.
 * refreshCustomerName and pressUpload use that form without a test, so refreshUI_All has to come
 * before them. The form reports an accepted deal through the delegate, and the screen then pops
 * itself.
 */
#include "deals/UploadBillController.h"

#include "deals/DealSubmitButton.h"
#include "kit/base/CommonControl.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

UploadBillController::UploadBillController(QObject* parent) : BaseController(parent) {}

void UploadBillController::viewDidLoad() {
    BaseController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    navigationItem()->setTitleView(CommonControl().createTitleViewWithName(QStringLiteral("上传车架号")));
    navigationItem()->setLeftBarButtonItem(
        CommonControl().createBackBarButtonItemTarget(this, [this] { goBack(); }));
}

void UploadBillController::alloc_All() {
    uploadOrderBtn_ = new DealSubmitButton;
}

void UploadBillController::addEvent_All() {
    connect(uploadOrderBtn_, &Control::touchUpInside, this, &UploadBillController::pressUpload);
}

void UploadBillController::refreshUI_All() {
    const double width = Screen::width();
    // The form is built once; further calls only set the frames again and show the button.
    if (!clinchDealController_) {
        clinchDealController_ = new ClinchDealForm(QSizeF(320, 400), this);
        clinchDealController_->setDelegate(this);
        clinchDealController_->setClinchDealTableViewType(
            ClinchDealTableViewTypes::ClinchDealTableViewTypeUploadBill);
        view()->addSubview(clinchDealController_->customTableView());
        clinchDealController_->customTableView()->addSubview(uploadOrderBtn_);
    }
    clinchDealController_->customTableView()->setFrame(QRectF(0, 5, width, 400));
    // The button lies inside the form's table, so its frame counts from the table's corner: 250
    // here is 255 in the screen's view, as the table starts at 5.
    uploadOrderBtn_->setFrame(QRectF(15, 250, width - 30, 40));
    uploadOrderBtn_->setHidden(false);
}

void UploadBillController::refreshCustomerName(const QString& name, const QString& phone, qint64 cid) {
    clinchDealController_->setCustomerName(name);
    clinchDealController_->setCustomerPhoneNum(phone);
    clinchDealController_->setCustomerId(cid);
    // The reload comes last, so the table is rebuilt with all three values in place.
    clinchDealController_->customTableView()->reloadData();
}

void UploadBillController::pressUpload() {
    clinchDealController_->uploadDealInfoWithId(0, 0);
}

void UploadBillController::uploadDealInfoSuccess() {
    goBack();
}

// Shared by the back button and an accepted upload; without a navigation stack it does nothing.
void UploadBillController::goBack() {
    if (NavigationController* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
    }
}
