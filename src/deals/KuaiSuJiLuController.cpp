#include "deals/KuaiSuJiLuController.h"

#include "deals/CameStoreSource.h"
#include "deals/CameStoreViewController.h"
#include "deals/DealSubmitButton.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SegmentedControl.h"
#include "util/ReportManager.h"

#include <QApplication>

namespace {

const QSizeF kCheckSize(320, 360);
const QSizeF kDealSize(320, 400);
constexpr double kCheckHeight = 350;
constexpr double kDealHeight = 400;
constexpr double kUploadTop = 270;

// Ends editing in whatever field under `view` has the keyboard.
void endEditing(View* view) {
    QWidget* focus = QApplication::focusWidget();
    if (view && focus && view->isAncestorOf(focus)) {
        focus->clearFocus();
    }
}

} // namespace

KuaiSuJiLuController::KuaiSuJiLuController(QObject* parent) : BaseController(parent) {}

void KuaiSuJiLuController::viewDidLoad() {
    BaseController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
}

// The screen is made anew after every sign-out, before anyone is signed in: the deal form takes
// up the deal its salesperson left unsent when the tab first shows for them.
void KuaiSuJiLuController::viewWillAppear(bool animated) {
    BaseController::viewWillAppear(animated);
    if (clinchDealController_) {
        clinchDealController_->takeUpKeptDeal();
    }
}

void KuaiSuJiLuController::alloc_All() {
    segmentControl_ = new SegmentedControl({QStringLiteral("验证购车码"), QStringLiteral("记录成交")});
    uploadOrderBtn_ = new DealSubmitButton;
}

void KuaiSuJiLuController::addEvent_All() {
    connect(segmentControl_, &Control::valueChanged, this, &KuaiSuJiLuController::pressTab);
    connect(uploadOrderBtn_, &Control::touchUpInside, this, &KuaiSuJiLuController::pressUpload);
}

void KuaiSuJiLuController::addSubview_All() {
    view()->addSubview(segmentControl_);
}

void KuaiSuJiLuController::refreshUI_All() {
    const double width = Screen::width();
    segmentControl_->setFrame(QRectF(10, 15, width - 20, 30));
    segmentControl_->setTintColor(KQFlatSettings::segmentSelected());
    segmentControl_->setFont(KQFlatSettings::segmentFont());
    segmentControl_->setAutoresizingMask(View::FlexibleWidth);
    segmentControl_->setSelectedSegmentIndex(kCheckSegment);
    const double formTop = segmentControl_->frame().bottom() + 5;

    if (!cameStoreController_) {
        cameStoreController_ = new CameStoreViewController(kCheckSize, this);
        cameStoreController_->setDelegate(this);
        cameStoreController_->setSource(CameStoreSources::CameStoreSourceQuickRecord);
        view()->addSubview(cameStoreController_->customTableView());
    }
    cameStoreController_->customTableView()->setFrame(QRectF(0, formTop, width, kCheckHeight));
    cameStoreController_->customTableView()->setHidden(false);

    if (!clinchDealController_) {
        clinchDealController_ = new ClinchDealForm(kDealSize, this);
        clinchDealController_->setDelegate(this);
        clinchDealController_->setClinchDealTableViewType(
            ClinchDealTableViewTypes::ClinchDealTableViewTypeQuickRecord);
        view()->addSubview(clinchDealController_->customTableView());
        clinchDealController_->customTableView()->addSubview(uploadOrderBtn_);
    }
    clinchDealController_->customTableView()->setFrame(QRectF(0, formTop, width, kDealHeight));
    clinchDealController_->customTableView()->setHidden(true);

    uploadOrderBtn_->setFrame(QRectF(15, kUploadTop, width - 30, 40));
    uploadOrderBtn_->setHidden(true);
}

void KuaiSuJiLuController::pressTab() {
    const bool deal = segmentControl_->selectedSegmentIndex() == kDealSegment;
    cameStoreController_->customTableView()->setHidden(deal);
    clinchDealController_->customTableView()->setHidden(!deal);
    uploadOrderBtn_->setHidden(!deal);
    if (deal) {
        ReportManager::r_Click_Add_RecordDeal();
    }
    endEditing(clinchDealController_->customTableView());
    endEditing(cameStoreController_->customTableView());
    view()->update();
}

// The deal form ends its own editing before its checks, so a VIN still being edited is sent in
// capitals; the check form loses the keyboard too.
void KuaiSuJiLuController::pressUpload() {
    clinchDealController_->uploadDealInfoWithId(0, 0);
    ReportManager::r_Click_Add_RecordDeal_Done();
    if (clinchDealController_) {
        endEditing(clinchDealController_->customTableView());
    }
    if (cameStoreController_) {
        endEditing(cameStoreController_->customTableView());
    }
}
