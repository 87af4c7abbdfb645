/*
 * Runs a three-row form that checks a purchase code against a store, or has the code looked up by
 * phone number. The table builds the rows on demand, so methods that touch a cell first test
 * whether it exists, and the store's name and id live in the form rather than in its cell. Both
 * requests follow one path: read the field, check it locally, hand the input to draft_, send, then
 * prompt and enable the button again after a delay. storeChosen_ separates a store picked or
 * restored from the one filled in by default, and decides whether a store list answer may still
 * change the row.
 */
#include "deals/CameStoreViewController.h"

#include "account/AccountNotifications.h"
#include "account/FormCheckHelper.h"
#include "data/net/NetNotifications.h"
#include "data/net/RKSHttpRequestDeal.h"
#include "data/net/UserInfo.h"
#include "deals/DianPuListController.h"
#include "deals/TextTableViewCell.h"
#include "deals/queryCodeCell.h"
#include "deals/verificationCodeCell.h"
#include "kit/widgets/LimitInput.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "util/ReportManager.h"

#include <QRegularExpression>

namespace {

// The values are the table's row indexes, and RowCount is the number of rows reported. A new row
// goes before RowCount and needs its own case in cellForRowAtIndexPath, whose default returns the
// phone row.
enum Row { StoreRow = 0, CodeRow = 1, PhoneRow = 2, RowCount = 3 };

constexpr double kStoreRowHeight = 45;
constexpr double kCodeRowHeight = 95;
constexpr double kTraceRecordPhoneOffset = 75;
constexpr double kPhoneOffset = 55;

// These keys are used both to write the draft and to read it back, so the two sides must stay the
// same for kept text to be found.
const QString kCodeField = QStringLiteral("code");
const QString kPhoneField = QStringLiteral("phone");

bool isQuickRecord(CameStoreSource source) {
    return source == CameStoreSources::CameStoreSourceQuickRecord;
}

} // namespace

CameStoreViewController::CameStoreViewController(const QSizeF& customViewSize, QObject* parent)
    : ViewController(parent),
      customTableView_(new TableView(TableView::Style::Plain, QRectF(QPointF(0, 0), customViewSize))),
      customTableViewSize_(customViewSize) {
    customTableView_->setDelegate(this);
    customTableView_->setDataSource(this);
    customTableView_->setTableFooterView(new View);
    TapGestureRecognizer::addPassingThrough(customTableView_, this, [this] { hideKeyboard(); });
    // A form made while nobody is signed in (the quick-record tab at launch and after a sign-out)
    // asks for the stores, and shows what was kept of its input, once someone is.
    NotificationCenter::defaultCenter().addObserver(this, kLoginNotification, [this](const Notification&) {
        // Kept input comes first: if it holds a store, storeChosen_ is set and the request below
        // is not needed. Without a store row there is nothing to fill yet, and
        // cellForRowAtIndexPath asks for the stores when it builds that row.
        showKeptInput();
        if (!storeChosen_ && dealerChooseCell_) {
            requestStores();
        }
    });
    showKeptInput();
    draft_.keepWhileOpen(this, [this]() -> std::optional<ScreenDraft> {
        const ScreenDraft typed = typedInput();
        const bool codesTyped = !typed.fields.value(kCodeField).toString().isEmpty() ||
                                !typed.fields.value(kPhoneField).toString().isEmpty();
        // A picked store alone is not offered for keeping; at least one of the two text fields
        // must hold something.
        return codesTyped ? std::optional<ScreenDraft>(typed) : std::nullopt;
    });
}

void CameStoreViewController::forgetKeptInput() {
    draft_.forget();
}

CameStoreViewController::~CameStoreViewController() {
    // A table no host took in belongs to the form.
    if (customTableView_ && !customTableView_->parentWidget()) {
        delete customTableView_;
    }
}

// Reads the form as a draft; a row not built yet counts as empty text. The store goes in only when
// it was picked or restored, so a draft without storeId tells showKeptInput() to leave the default
// store in play.
ScreenDraft CameStoreViewController::typedInput() const {
    ScreenDraft draft;
    draft.fields = {{kCodeField, vcell_ ? vcell_->txfCode()->text() : QString()},
                    {kPhoneField, qcell_ ? qcell_->txfPhoneNum()->text() : QString()}};
    if (storeChosen_) {
        draft.fields.insert(QStringLiteral("storeName"), dianpuName_);
        draft.fields.insert(QStringLiteral("storeId"), dianpuID_);
    }
    return draft;
}

// The code rows are made when the table first asks for them: until then their kept texts wait.
void CameStoreViewController::showKeptInput() {
    keptInput_ = draft_.kept();
    if (!keptInput_) {
        return;
    }
    // The test is for the key and not for a non-zero id, because typedInput() writes the key
    // exactly when a store was chosen.
    if (keptInput_->fields.contains(QStringLiteral("storeId"))) {
        dianpuSelectedName(keptInput_->fields.value(QStringLiteral("storeName")).toString(),
                           qint32(keptInput_->fields.value(QStringLiteral("storeId")).toInt()));
    }
    if (vcell_ && qcell_) {
        showKeptCodes();
    }
}

// Callers must make sure that keptInput_ holds a draft and that both code cells exist, since all
// three are used here unchecked.
void CameStoreViewController::showKeptCodes() {
    vcell_->txfCode()->setText(keptInput_->fields.value(kCodeField).toString());
    qcell_->txfPhoneNum()->setText(keptInput_->fields.value(kPhoneField).toString());
    // makeCodeRows() runs each time the table asks for a code row. Were the draft left here, the
    // next such call would write the old texts over what has been typed since.
    keptInput_.reset();
    draft_.shows(typedInput());
}

// Serves the picker and showKeptInput() alike. Setting storeChosen_ also makes a store list answer
// still under way leave this store alone.
void CameStoreViewController::dianpuSelectedName(const QString& name, qint32 ID) {
    storeChosen_ = true;
    dianpuName_ = name;
    dianpuID_ = ID;
    showStore();
}

bool CameStoreViewController::textField(const TextField* field, TextEditGate::Range,
                                        const QString& replacementString) const {
    if (replacementString.isEmpty()) {
        return true;
    }
    static const QRegularExpression oneLetterOrDigit(QStringLiteral("^[A-Za-z0-9]$"));
    // For the code field "a" or "7" passes, while "-" or a pasted "ab" is refused as a whole.
    // Other fields skip the pattern.
    return field->tag() != kCodeTag || oneLetterOrDigit.match(replacementString).hasMatch();
}

void CameStoreViewController::enterVerificationCodeCallBack() {
    isQuickRecord(source_) ? ReportManager::r_Click_Add_Reach_Test()
                           : ReportManager::r_Click_Write_Reach_Test();
    hideKeyboard();
    const QString code = vcell_ ? vcell_->txfCode()->text() : QString();
    // A value here is the reason for refusal; no value means that the code may be sent.
    if (const std::optional<QString> message = FormCheckHelper::vailableVerificationCode(code)) {
        showPrompt(*message);
        // The refusal path must enable the button again as well, because no answer will come to do
        // it.
        Dispatch::after(kReenableSeconds, this, [this] { setBtnVerificationEnable(); });
        return;
    }
    // The input is handed over before the request leaves and before the success branch empties the
    // code field. The same send object wraps both callbacks, which ties the answer to this input.
    const SessionDraft::Send send = draft_.send(typedInput());
    RKSHttpRequestDeal::verifyCodeForBuyingCarWithSid(
        UserInfo::signedInUserId(), code, dianpuID_,
        send.success(guarded(this,
                [this](qint64, const QString& message) {
                    showPrompt(message);
                    if (vcell_) {
                        vcell_->txfCode()->setText(QString());
                    }
                    Dispatch::after(kReenableSeconds, this, [this] { setBtnVerificationEnable(); });
                    NotificationCenter::defaultCenter().post(kCodeVertifySuccessNotification);
                    // The host is told last, after the prompt, the emptied field and the
                    // notification, so nothing here touches the form after the host's code has
                    // run.
                    if (CameStoreDelegate* host = delegate()) {
                        host->checkCodeOfBuyingCarsSuccess();
                    }
                })),
        send.failure(guarded(this, [this](const QString& message) {
                           // Here the host is told first and may delete the form while handling
                           // it. showPrompt() is static and works without the form, but the timer
                           // needs it, hence the test of self before Dispatch::after.
                           const QPointer<CameStoreViewController> self(this);
                           if (CameStoreDelegate* host = delegate()) {
                               host->checkCodeOfBuyingCarsFail();
                           }
                           showPrompt(message);
                           if (self) {
                               Dispatch::after(kReenableSeconds, this,
                                               [this] { setBtnVerificationEnable(); });
                           }
                       })));
}

void CameStoreViewController::queryCodeByPhoneNumCallBack() {
    isQuickRecord(source_) ? ReportManager::r_Click_Add_Reach_Search()
                           : ReportManager::r_Click_Write_Reach_Search();
    hideKeyboard();
    const QString phone = qcell_ ? qcell_->txfPhoneNum()->text() : QString();
    // Shared by the refusal and both answers. It captures a bare this, so the callbacks that
    // outlive this call use it only inside guarded(this, ...).
    const auto reenableLater = [this] {
        Dispatch::after(kReenableSeconds, this, [this] { setBtnQueryEnable(); });
    };
    if (const std::optional<QString> message = FormCheckHelper::vailablePhone(phone)) {
        showPrompt(*message);
        reenableLater();
        return;
    }
    // Follows the same path as the code check, but the host hears nothing of the outcome and only
    // the phone field is emptied on success.
    const SessionDraft::Send send = draft_.send(typedInput());
    RKSHttpRequestDeal::getUserCodeByPhone(
        phone, UserInfo::signedInUserId(),
        send.success(guarded(this,
                [this, reenableLater](qint64, const QString& message) {
                    showPrompt(message);
                    if (qcell_) {
                        qcell_->txfPhoneNum()->setText(QString());
                    }
                    reenableLater();
                })),
        send.failure(guarded(this, [reenableLater](const QString& message) {
                           showPrompt(message);
                           reenableLater();
                       })));
}

void CameStoreViewController::setBtnVerificationEnable() {
    // The timer fires 3 s after it was set, so the cell is looked up at that moment and may be
    // gone by then.
    if (vcell_) {
        vcell_->btnVerification()->setEnabled(true);
    }
}

void CameStoreViewController::setBtnQueryEnable() {
    if (qcell_) {
        qcell_->btnQuery()->setEnabled(true);
    }
}

void CameStoreViewController::hideKeyboard() {
    if (vcell_) {
        vcell_->txfCode()->resignFirstResponder();
    }
    if (qcell_) {
        qcell_->txfPhoneNum()->resignFirstResponder();
    }
}

int CameStoreViewController::numberOfRowsInSection(TableView*, int) {
    return RowCount;
}

TableViewCell* CameStoreViewController::cellForRowAtIndexPath(TableView* tableView,
                                                              const IndexPath& indexPath) {
    switch (indexPath.row) {
    case StoreRow: {
        auto* cell = static_cast<TextTableViewCell*>(
            tableView->dequeueReusableCellWithIdentifier(TextTableViewCell::kReuseIdentifier));
        if (!cell) {
            cell = new TextTableViewCell;
        }
        // The cell may be a reused one, so caption, placeholder, arrow and editability are set on
        // every build.
        cell->lbText()->setText(QStringLiteral("到店名称"));
        cell->txfContent()->setPlaceholder(QStringLiteral("选择店铺"));
        cell->setFieldEditable(false);
        cell->imgViewArrow()->setHidden(false);
        dealerChooseCell_ = cell;
        showStore();
        // Until a store is picked, every build of this row asks for the list again, so a request
        // that failed earlier gets another try.
        if (!storeChosen_) {
            requestStores();
        }
        return cell;
    }
    case CodeRow:
        // Either code row makes both cells, because showKeptCodes() fills the two together.
        makeCodeRows();
        return vcell_;
    default:
        makeCodeRows();
        return qcell_;
    }
}

double CameStoreViewController::heightForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    return indexPath.row == StoreRow ? kStoreRowHeight : kCodeRowHeight;
}

void CameStoreViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath, false);
    if (indexPath.row != StoreRow) {
        return;
    }
    isQuickRecord(source_) ? ReportManager::r_Click_Add_Reach_ChoiceDealer()
                           : ReportManager::r_Click_Write_Reach_ChoiceDealer();
    // No stack means that no picker opens, and the row stays as it was.
    if (NavigationController* stack = pickerStack()) {
        auto* picker = new DianPuListController;
        picker->setDelegate(this);
        stack->pushViewController(picker, true);
    }
}

void CameStoreViewController::scrollViewWillBeginDragging(ScrollView*) {
    hideKeyboard();
}

// The code rows are made once and kept by the table while off screen, so what was typed stays.
void CameStoreViewController::makeCodeRows() {
    if (!vcell_) {
        vcell_ = new verificationCodeCell;
        vcell_->setKeptWhenOffScreen(true);
        vcell_->setDelegate(this);
        TextField* code = vcell_->txfCode();
        code->setTag(kCodeTag);
        // Two limits work together: textField() judges which characters may land, and LimitInput
        // holds the length to 10.
        LimitInput::limit(code, kCodeLimit,
                          [this, code](TextEditGate::Range range, const QString& replacement) {
                              return textField(code, range, replacement);
                          });
    }
    if (!qcell_) {
        qcell_ = new queryCodeCell;
        qcell_->setKeptWhenOffScreen(true);
        qcell_->setDelegate(this);
        TextField* phone = qcell_->txfPhoneNum();
        phone->setTag(kPhoneTag);
        // A long paste goes in whole, so that the check before sending refuses it rather than
        // a cut number that looks right.
        LimitInput::limit(phone, kPhoneLimit, LimitInput::PasteRule::AcceptWhole);
        connect(phone, &TextField::editingDidBegin, this, &CameStoreViewController::phoneBeganEditing);
    }
    // Comes after both cells are made and limited, as showKeptCodes() writes to both.
    if (keptInput_) {
        showKeptCodes();
    }
}

// The first store is put in only while the salesperson has picked none; a failed request
// changes nothing. Without a signed-in salesperson there is nothing to ask.
void CameStoreViewController::requestStores() {
    const qint64 sid = UserInfo::signedInUserId();
    if (sid == 0) {
        return;
    }
    RKSHttpRequestDeal::getCompanyListWithSid(
        sid,
        guarded(this,
                [this](const QList<DianPuSimpleEntity>& stores) {
                    // Tested again when the answer arrives, since a store may have been picked
                    // while the request was under way.
                    if (storeChosen_) {
                        return;
                    }
                    // An empty list clears the default store to an empty name and id 0.
                    dianpuName_ = stores.isEmpty() ? QString() : stores.first().dealerName;
                    dianpuID_ = stores.isEmpty() ? 0 : qint32(stores.first().dealerID);
                    showStore();
                }),
        [](const QString&) {});
}

void CameStoreViewController::showStore() {
    if (dealerChooseCell_) {
        dealerChooseCell_->setFieldText(dianpuName_);
    }
}

// Finds the host's own stack, for which the delegate must also be a ViewController; with no
// delegate the cast gives null and so does the method. The quick-record form sits inside a tab, so
// its picker goes on the stack that holds the tab bar controller.
NavigationController* CameStoreViewController::pickerStack() const {
    auto* host = dynamic_cast<ViewController*>(delegate());
    NavigationController* own = host ? host->navigationController() : nullptr;
    switch (source_) {
    case CameStoreSources::CameStoreSourceTraceRecord:
    case CameStoreSources::CameStoreSourceCustomerDetail:
        return own;
    case CameStoreSources::CameStoreSourceQuickRecord: {
        TabBarController* tabs = own ? own->tabBarController() : nullptr;
        return tabs ? tabs->navigationController() : nullptr;
    }
    default:
        return nullptr;
    }
}

void CameStoreViewController::phoneBeganEditing() {
    // The phone row begins at 45 + 95 = 140. An offset of 55 brings its top to 85 below the
    // table's top edge, and 75 in the follow-up editor brings it to 65.
    const double offset =
        source_ == CameStoreSources::CameStoreSourceTraceRecord ? kTraceRecordPhoneOffset : kPhoneOffset;
    customTableView_->setContentOffset(QPointF(0, offset), true);
}

void CameStoreViewController::showPrompt(const QString& text) {
    ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::OneLineOnlyEx, kPromptSeconds, text);
}
