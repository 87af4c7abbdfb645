#include "deals/TDViewController.h"

#include "account/FormCheckHelper.h"
#include "data/net/RKSHttpRequestDeal.h"
#include "data/net/UserInfo.h"
#include "deals/TwoDimensionalCodeControllerNew.h"
#include "deals/ZBarReaderViewControllerEx.h"
#include "deals/queryCodeCell.h"
#include "deals/verificationCodeCell.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/LimitInput.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "util/ReportManager.h"

namespace {

enum Row { ScanRow = 0, CodeRow = 1, PhoneRow = 2, RowCount = 3 };

constexpr double kScanRowHeight = 45;
constexpr double kCodeRowHeight = 95;
constexpr double kHeaderHeight = 15;

void prompt(const QString& text, double seconds) {
    ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, seconds, text);
}

} // namespace

TDViewController::TDViewController(QObject* parent) : TableViewController(TableView::Style::Plain, parent) {}

void TDViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    setTitle(QStringLiteral("验证购车码"));
    navigationItem()->setTitleView(CommonControl().createTitleViewWithName(QStringLiteral("验证购车码")));
    navigationItem()->setLeftBarButtonItem(CommonControl().createBackBarButtonItemTarget(this, [this] {
        if (NavigationController* stack = navigationController()) {
            stack->popViewControllerAnimated(true);
        }
    }));
    tableView()->setBackgroundColor(KQFlatSettings::codeScreenBackground());
    tableView()->setTableFooterView(new View);
    makeCells();
}

void TDViewController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    if (NavigationController* stack = navigationController()) {
        stack->navigationBar()->setBarTintColor(KQFlatSettings::navigationBarTint());
    }
}

void TDViewController::makeCells() {
    scanCell_ = new TableViewCell(TableViewCell::Style::Default, QString());
    scanCell_->textLabel()->setText(QStringLiteral("扫一扫验证码"));
    scanCell_->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    vcell_ = new verificationCodeCell;
    vcell_->setDelegate(this);
    qcell_ = new queryCodeCell;
    qcell_->setDelegate(this);
    vcell_->txfCode()->setTag(kCodeTag);
    LimitInput::limit(vcell_->txfCode(), kCodeLimit);
    qcell_->txfPhoneNum()->setTag(kPhoneTag);
    LimitInput::limit(qcell_->txfPhoneNum(), kPhoneLimit);
    for (TableViewCell* cell : {static_cast<TableViewCell*>(scanCell_), static_cast<TableViewCell*>(vcell_),
                                static_cast<TableViewCell*>(qcell_)}) {
        cell->setKeptWhenOffScreen(true);
    }
    vcell_->setSelectionStyle(TableViewCell::SelectionStyle::None);
    qcell_->setSelectionStyle(TableViewCell::SelectionStyle::None);
}

void TDViewController::enterVerificationCodeCallBack() {
    ReportManager::r_clickedAddCode();
    endEditing();
    const auto reenableLater = [this] {
        Dispatch::after(kReenableSeconds, this, [this] {
            if (vcell_) {
                vcell_->btnVerification()->setEnabled(true);
            }
        });
    };
    const QString code = vcell_->txfCode()->text();
    if (const std::optional<QString> message = FormCheckHelper::vailableVerificationCode(code)) {
        prompt(*message, kVerifySeconds);
        reenableLater();
        return;
    }
    const auto answered = guarded(this, [reenableLater](const QString& message) {
        prompt(message, kVerifySeconds);
        reenableLater();
    });
    RKSHttpRequestDeal::getUserCodeWithSid(
        qint32(UserInfo::signedInUserId()), code,
        [answered](qint64, const QString& message) mutable { answered(message); }, answered);
}

void TDViewController::queryCodeByPhoneNumCallBack() {
    endEditing();
    const auto reenableLater = [this] {
        Dispatch::after(kReenableSeconds, this, [this] {
            if (qcell_) {
                qcell_->btnQuery()->setEnabled(true);
            }
        });
    };
    const QString phone = qcell_->txfPhoneNum()->text();
    if (const std::optional<QString> message = FormCheckHelper::vailablePhone(phone)) {
        prompt(*message, kResendSeconds);
        reenableLater();
        return;
    }
    const auto answered = guarded(this, [reenableLater](const QString& message) {
        prompt(message, kResendSeconds);
        reenableLater();
    });
    RKSHttpRequestDeal::getUserCodeByPhone(
        phone, qint32(UserInfo::signedInUserId()),
        [answered](qint64, const QString& message) mutable { answered(message); }, answered);
}

void TDViewController::scan() {
    NavigationController* stack = navigationController();
    if (!stack) {
        return;
    }
    // A reader off every stack was popped and is on its way out with its camera; each scan
    // starts on a new scanner with its own camera and scanning state.
    const ZBarReaderViewControllerEx* previous =
        twoDimensionalCodController_ ? twoDimensionalCodController_->reader() : nullptr;
    if (!previous || !previous->navigationController()) {
        delete twoDimensionalCodController_;
        twoDimensionalCodController_ = new TwoDimensionalCodeControllerNew(this);
    }
    stack->navigationBar()->setBarTintColor(KQFlatSettings::scanBarTint());
    ZBarReaderViewControllerEx* reader = twoDimensionalCodController_->reader();
    reader->setTitle(QStringLiteral("扫一扫"));
    reader->navigationItem()->setTitleView(CommonControl().createTitleViewWithName(QStringLiteral("扫一扫")));
    stack->setNavigationBarHidden(false);
    stack->pushViewController(reader, true);
}

void TDViewController::endEditing() {
    vcell_->txfCode()->resignFirstResponder();
    qcell_->txfPhoneNum()->resignFirstResponder();
}

int TDViewController::numberOfRowsInSection(TableView*, int) {
    return RowCount;
}

TableViewCell* TDViewController::cellForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    switch (indexPath.row) {
    case ScanRow:
        return scanCell_;
    case CodeRow:
        return vcell_;
    default:
        return qcell_;
    }
}

double TDViewController::heightForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    return indexPath.row == ScanRow ? kScanRowHeight : kCodeRowHeight;
}

double TDViewController::heightForHeaderInSection(TableView*, int) {
    return kHeaderHeight;
}

void TDViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    if (indexPath.row != ScanRow) {
        return;
    }
    tableView->deselectRowAtIndexPath(indexPath, true);
    scan();
}
