#pragma once

#include "deals/CameStoreViewController.h"
#include "deals/ClinchDealDelegate.h"
#include "deals/ClinchDealForm.h"
#include "kit/base/BaseController.h"

#include <QPointer>

class Button;
class SegmentedControl;

// The quick-record tab: a segmented control switches between the purchase-code check
// ("验证购车码") and a new deal for any customer ("记录成交"), whose "提交" button sits inside
// the deal table and scrolls with its rows. Both forms are made once and keep what was
// entered while the salesperson switches segments or tabs; a new screen replaces this one
// after a sign-out, and its deal form shows what its salesperson left unsent.
class KuaiSuJiLuController : public BaseController, public CameStoreDelegate, public ClinchDealDelegate {
    Q_OBJECT
public:
    static constexpr int kCheckSegment = 0;
    static constexpr int kDealSegment = 1;

    explicit KuaiSuJiLuController(QObject* parent = nullptr);

    SegmentedControl* segmentControl() const { return segmentControl_; }
    Button* uploadOrderBtn() const { return uploadOrderBtn_; }
    CameStoreViewController* cameStoreController() const { return cameStoreController_; }
    ClinchDealForm* clinchDealController() const { return clinchDealController_; }

    void alloc_All() override;
    void addEvent_All() override;
    void addSubview_All() override;
    void refreshUI_All() override;

    void pressTab();
    void pressUpload();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    SegmentedControl* segmentControl_ = nullptr;
    Button* uploadOrderBtn_ = nullptr;
    QPointer<CameStoreViewController> cameStoreController_;
    QPointer<ClinchDealForm> clinchDealController_;
};
