/*
 * Drives registration across three pages, with pageIndex_ deciding what the left and right buttons
 * do. Page 1 searches while the user types and stores the picked dealership in regInfo_; page 2
 * adds name, phone and password, checks them and asks the server about the phone; page 3 requests
 * the SMS code and submits everything. The pages share one right button, so its title and enabled
 * state have to be kept in step with each move. Requests that block the flow are bracketed by
 * waiting_, which both of their callbacks must end.
 */
#include "account/RegistViewController.h"

#include "account/AccountFlowForm.h"
#include "account/RegistView.h"
#include "account/SmsCodeCountdown.h"
#include "account/StepIndicator.h"
#include "data/net/RKSHttpRequestLogin.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/LimitInput.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/Animator.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "util/ReportManager.h"

namespace {

const QString kHitCell = QStringLiteral("DealerHit");
const QString kNextTitle = QStringLiteral("下一步");
const QString kDoneTitle = QStringLiteral("完成");

// The most characters the phone or code field holds; 0 for the search and name fields, which
// hold any number.
int limitOf(int tag) {
    switch (tag) {
    case RegistViewController::kPhoneTag:
        return RegistViewController::kPhoneLimit;
    case RegistViewController::kCodeTag:
        return RegistViewController::kCodeLimit;
    default:
        return 0;
    }
}

// The two password fields get their own input rule, so they are told apart before limitOf is
// asked.
bool isNewPassword(int tag) {
    return tag == RegistViewController::kPasswordTag || tag == RegistViewController::kCheckPasswordTag;
}

} // namespace

RegistViewController::RegistViewController(QObject* parent) : ViewController(parent) {}

RegistView* RegistViewController::registView() const {
    // The downcast holds because loadView installs a RegistView. The const_cast is there because
    // view() is called on a non-const controller.
    return static_cast<RegistView*>(const_cast<RegistViewController*>(this)->view());
}

void RegistViewController::loadView() {
    setView(new RegistView(QRectF(QPointF(0, 0), Screen::bounds().size())));
}

void RegistViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    initUI();
}

// The order matters: the right button must exist before bindSearch and bindRequiredFields, since
// the handlers they set up, and bindRequiredFields itself, use it.
void RegistViewController::initUI() {
    RegistView* screen = registView();
    setTitle(QStringLiteral("注册"));
    const double width = screen->bounds().width();
    ScrollView* pages = screen->scrollView();
    // The content is three pages wide. Scrolling by hand is off, so that pages turn through
    // goToPage and the offset, the step indicator and pageIndex_ agree.
    pages->setContentSize(QSizeF(3 * width, pages->bounds().height()));
    pages->setScrollEnabled(false);
    AccountFlowForm::borderBackgrounds(screen->textFieldBackgroundView(), 0);

    rightButton_ = AccountFlowForm::makeRightItem(kNextTitle, this, [this] { rightButtonClicked(); });
    navigationItem()->setRightBarButtonItem(rightButton_);
    leftButton_ = CommonControl().createBackBarButtonItemTarget(this, [this] { leftButtonClicked(); });
    navigationItem()->setLeftBarButtonItem(leftButton_);
    AccountFlowForm::styleBar(navigationController());

    screen->tableView()->setHidden(true);
    screen->tableView()->setDataSource(this);
    screen->tableView()->setDelegate(this);
    const QList<QPair<TextField*, int>> tagged = {
        {screen->searchTextField(), kSearchTag},    {screen->txfName(), kNameTag},
        {screen->txfPhoneNum(), kPhoneTag},         {screen->txfPWD(), kPasswordTag},
        {screen->txfCheckPwd(), kCheckPasswordTag}, {screen->txfVerifyCode(), kCodeTag},
    };
    // The tag picks the rule: passwords get the new-password rule, phone and code get a length
    // limit, and search and name get none because limitOf gives 0 for them.
    for (const auto& [field, tag] : tagged) {
        field->setTag(tag);
        if (isNewPassword(tag)) {
            AccountFlowForm::limitNewPassword(field);
        } else if (const int limit = limitOf(tag)) {
            // A long paste goes in whole for the form's checks to judge: a cut number would
            // mislead unseen.
            LimitInput::limit(field, limit, LimitInput::PasteRule::AcceptWhole);
        }
    }
    // Return repeats the search even for an unchanged text, which searchTextChanged would skip;
    // this gives a way to retry after a failed request.
    connect(screen->searchTextField(), &TextField::returnPressed, this,
            [this] { search(registView()->searchTextField()->text()); });
    connect(screen->btnGetMessage(), &Control::touchUpInside, this, &RegistViewController::getMessage);
    countdown_ = new SmsCodeCountdown(screen->btnGetMessage(), this);

    screen->steps()->showStep(1);
    pageIndex_ = 1;
    // Page 1 starts with the button off; picking a hit turns it on.
    rightButton_->setEnabled(false);
    bindSearch();
    bindRequiredFields();
}

void RegistViewController::bindSearch() {
    lastString_.clear();
    connect(registView()->searchTextField(), &TextField::textDidChange, this,
            &RegistViewController::searchTextChanged);
    // With an empty field this first call finds no difference from the cleared lastString_ and
    // does nothing; a text already there would be searched for at once.
    searchTextChanged();
}

void RegistViewController::searchTextChanged() {
    RegistView* screen = registView();
    const QString text = screen->searchTextField()->text();
    // Comparing with the last text makes repeated notices harmless: the same text neither starts a
    // second search nor turns the button off after a pick.
    if (text != lastString_) {
        // An edited text may no longer name the picked dealership, so the button goes off until a
        // hit is picked again.
        rightButton_->setEnabled(false);
        TableView* hits = screen->tableView();
        if (!text.isEmpty()) {
            hits->setHidden(false);
            // Back to the top, so that new hits aren't shown from the middle of a list scrolled
            // earlier.
            hits->setContentOffset(hits->minimumContentOffset());
            search(text);
        } else {
            // An emptied field also drops the stored dealership, which page 1 checks before it
            // lets the user go on.
            hits->setHidden(true);
            regInfo_.dealerName.clear();
            regInfo_.dealerId = 0;
        }
    }
    lastString_ = text;
}

// Only the hits for what the field holds when they arrive are shown: a slower reply to an
// earlier text would otherwise replace the newer hits, or bring the list back under a field
// that was cleared or filled from a hit meanwhile.
void RegistViewController::search(const QString& keywords) {
    RKSHttpRequestLogin::searchKeywords(
        keywords,
        guarded(this,
                [this, keywords](const QList<MSearchDealerInfo>& dealers) {
                    RegistView* screen = registView();
                    // If "AB" was sent and the field now reads "ABC", the reply for "AB" is
                    // dropped here.
                    if (screen->searchTextField()->text() != keywords) {
                        return;
                    }
                    // The hits are stored before reloadData, because the data source methods below
                    // read them from dealerInfos_.
                    dealerInfos_ = dealers;
                    screen->fitHitList(int(dealers.size()));
                    screen->tableView()->setHidden(false);
                    screen->tableView()->reloadData();
                }),
        [](const QString& message) { qInfo("dealer search failed: %s", qUtf8Printable(message)); });
}

int RegistViewController::numberOfRowsInSection(TableView*, int) {
    return int(dealerInfos_.size());
}

TableViewCell* RegistViewController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    TableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(kHitCell);
    // Font, colour and the plus icon are set once, when a cell is created. A reused cell keeps
    // them and needs just its text replaced.
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Default, kHitCell);
        cell->textLabel()->setFont(KQFlatSettings::flowHitFont());
        cell->textLabel()->setTextColor(KQFlatSettings::flowHitText());
        cell->setAccessoryView(new ImageView(Image::named(QStringLiteral("RegistPlus"))));
    }
    // value() returns a default entry for a row past the end, where at() would assert.
    cell->textLabel()->setText(dealerInfos_.value(indexPath.row).dealerName);
    return cell;
}

void RegistViewController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    // The row is checked because at() below requires a valid index.
    if (indexPath.row < 0 || indexPath.row >= dealerInfos_.size()) {
        return;
    }
    tableView->deselectRowAtIndexPath(indexPath, true);
    const MSearchDealerInfo& hit = dealerInfos_.at(indexPath.row);
    registView()->searchTextField()->setText(hit.dealerName);
    regInfo_.dealerId = hit.dealerId;
    regInfo_.dealerName = hit.dealerName;
    // Remembering the picked name as the last text keeps a later change notice with that same text
    // from starting a search and turning the button off.
    lastString_ = hit.dealerName;
    tableView->setHidden(true);
    rightButton_->setEnabled(true);
    endEditing();
}

void RegistViewController::scrollViewDidScroll(ScrollView* scrollView) {
    // Code moves the list too, when searchTextChanged resets its offset. Without this test such a
    // move could end editing while the user is still typing.
    if (scrollView->isDragging()) {
        endEditing();
    }
}

void RegistViewController::bindRequiredFields() {
    RegistView* screen = registView();
    for (TextField* field :
         {screen->txfName(), screen->txfPhoneNum(), screen->txfPWD(), screen->txfCheckPwd()}) {
        connect(field, &TextField::textDidChange, this, &RegistViewController::updateRightButtonForFields);
    }
    // Sets the button from the fields as they are now, so it is off while any of the four is
    // empty.
    updateRightButtonForFields();
}

// Between changes the button keeps its state, also across pages: arriving on page 2 it still
// shows page 1's.
void RegistViewController::updateRightButtonForFields() {
    RegistView* screen = registView();
    // This checks only that nothing is empty; the format of the entries and the match of the two
    // passwords are left to submitSecondPage.
    bool filled = true;
    for (TextField* field :
         {screen->txfName(), screen->txfPhoneNum(), screen->txfPWD(), screen->txfCheckPwd()}) {
        filled = filled && !field->text().isEmpty();
    }
    rightButton_->setEnabled(filled);
}

void RegistViewController::endEditing() {
    AccountFlowForm::endEditing(registView());
}

void RegistViewController::goToPage(int page) {
    const int left = pageIndex_;
    // The index changes at once, not when the animation ends, so a press during the slide already
    // acts on the new page.
    pageIndex_ = page;
    RegistView* screen = registView();
    screen->steps()->showStep(page, left);
    ScrollView* pages = screen->scrollView();
    // Pages count from 1 and offsets from 0: at a width of 375, page 3 lies at 750. The vertical
    // offset is kept.
    const QPointF target((page - 1) * screen->bounds().width(), pages->contentOffset().y());
    Animator::animate(kPageSeconds, [pages, target] { pages->setContentOffset(target); });
}

void RegistViewController::rightButtonClicked() {
    endEditing();
    switch (pageIndex_) {
    case 1:
        // updateRightButtonForFields can enable this same button without regard to the dealership,
        // so page 1 checks for a stored name itself and otherwise stays put.
        if (!regInfo_.dealerName.isEmpty()) {
            goToPage(2);
            ReportManager::r_viewedRegStep1();
        }
        break;
    case 2:
        submitSecondPage();
        ReportManager::r_viewedRegStep2();
        break;
    default:
        submitRegistration();
        break;
    }
}

void RegistViewController::submitSecondPage() {
    RegistView* screen = registView();
    // The entries are copied first because vailable() judges what regInfo_ holds. It returns the
    // text of a problem, or nothing when the entries pass.
    regInfo_.salerName = screen->txfName()->text();
    regInfo_.salerPhone = screen->txfPhoneNum()->text();
    regInfo_.salerPwd = screen->txfPWD()->text();
    if (const std::optional<QString> problem = regInfo_.vailable()) {
        AccountFlowForm::prompt(*problem);
        return;
    }
    // The repeated password isn't copied into regInfo_, so it is compared here, straight from its
    // field.
    if (regInfo_.salerPwd != screen->txfCheckPwd()->text()) {
        AccountFlowForm::prompt(QStringLiteral("两次输入不一致"));
        return;
    }
    // Waiting starts after the local checks, so their early returns leave nothing to end.
    waiting_.start();
    RKSHttpRequestLogin::VerifyRegisterStatusWithPhoneNum(regInfo_.salerPhone,
                                                          guarded(this,
                                                                  [this](const QString&) {
                                                                      // The title changes together with the page, and only
                                                                      // once the server has accepted the phone; on failure
                                                                      // the user stays on page 2 with the entries in
                                                                      // place. leftButtonClicked restores the title on the
                                                                      // way back.
                                                                      waiting_.end();
                                                                      AccountFlowForm::setRightItemTitle(
                                                                          rightButton_, kDoneTitle);
                                                                      goToPage(3);
                                                                  }),
                                                          guarded(this, [this](const QString& message) {
                                                              waiting_.end();
                                                              AccountFlowForm::prompt(message);
                                                          }));
}

void RegistViewController::submitRegistration() {
    // The code is the last missing part; the dealership and the personal entries were stored in
    // regInfo_ by the earlier pages.
    regInfo_.confirmCode = registView()->txfVerifyCode()->text();
    ReportManager::r_clickedRegDone();
    waiting_.start();
    RKSHttpRequestLogin::postRegistWithInfo(regInfo_,
                                            guarded(this,
                                                    [this](const MResponseObj&) {
                                                        waiting_.end();
                                                        // The countdown works on this screen's button, so it
                                                        // is stopped before the screen is popped.
                                                        countdown_->stop();
                                                        if (NavigationController* stack =
                                                                AccountFlowForm::signInStack(this)) {
                                                            stack->popToRootViewControllerAnimated(true);
                                                        }
                                                        ReportManager::r_EventedRegSuccess();
                                                    }),
                                            guarded(this, [this](const QString& message) {
                                                // A failure leaves the user on page 3 with regInfo_
                                                // and the running countdown untouched, so the code
                                                // can be corrected and submitted again.
                                                waiting_.end();
                                                AccountFlowForm::prompt(message, kRegisterFailureSeconds);
                                                ReportManager::r_EventedRegFail();
                                            }));
}

// Goes back one page at a time and leaves the flow from page 1. Nothing typed is cleared, so going
// forward again finds the earlier entries.
void RegistViewController::leftButtonClicked() {
    endEditing();
    switch (pageIndex_) {
    case 1:
        if (NavigationController* stack = AccountFlowForm::signInStack(this)) {
            stack->popViewControllerAnimated(true);
        }
        break;
    case 2:
        goToPage(1);
        break;
    default:
        // Page 3 shows the "done" title, so the "next" title has to return before page 2 appears.
        AccountFlowForm::setRightItemTitle(rightButton_, kNextTitle);
        goToPage(2);
        break;
    }
}

void RegistViewController::getMessage() {
    Button* button = registView()->btnGetMessage();
    // Turned off before the request goes out, so a second tap can't ask for another code
    // meanwhile. A failure turns it on again; after a success the countdown takes over the button.
    button->setEnabled(false);
    // The number comes from regInfo_, as checked on page 2, and not from the text field.
    RKSHttpRequestLogin::getConfirmCodeForPhone(regInfo_.salerPhone,
                                                guarded(this, [this](const QString&) { codeDidSend(); }),
                                                guarded(this, [this](const QString& message) {
                                                    AccountFlowForm::prompt(message);
                                                    registView()->btnGetMessage()->setEnabled(true);
                                                }));
    ReportManager::r_clickedConfirmCode();
}

// Runs once the server has accepted the request: it names the number the code went to, reveals the
// line and its icon, and starts the countdown on the button, which getMessage left disabled.
void RegistViewController::codeDidSend() {
    RegistView* screen = registView();
    screen->lbCheckCodeNotification()->setText(
        QStringLiteral("验证码已发送至:(+86)%1").arg(regInfo_.salerPhone));
    screen->lbCheckCodeNotification()->setHidden(false);
    screen->imgCheckCodeWarning()->setHidden(false);
    countdown_->start();
}
