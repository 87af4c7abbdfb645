#include "account/ForgetKeywordViewController.h"

#include "account/AccountFlowForm.h"
#include "account/ForgetKeywordView.h"
#include "account/FormCheckHelper.h"
#include "account/SmsCodeCountdown.h"
#include "account/StepIndicator.h"
#include "data/net/RKSHttpRequestLogin.h"
#include "kit/base/CommonControl.h"
#include "kit/widgets/LimitInput.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/Animator.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "util/ReportManager.h"

namespace {

const QString kNextTitle = QStringLiteral("下一步");
const QString kDoneTitle = QStringLiteral("完成");

bool isNewPassword(int tag) {
    return tag == ForgetKeywordViewController::kPasswordTag ||
           tag == ForgetKeywordViewController::kCheckPasswordTag;
}

} // namespace

ForgetKeywordViewController::ForgetKeywordViewController(QObject* parent) : ViewController(parent) {}

ForgetKeywordView* ForgetKeywordViewController::forgetView() const {
    return static_cast<ForgetKeywordView*>(const_cast<ForgetKeywordViewController*>(this)->view());
}

void ForgetKeywordViewController::loadView() {
    setView(new ForgetKeywordView(QRectF(QPointF(0, 0), Screen::bounds().size())));
}

void ForgetKeywordViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    pageIndex_ = 1;
    initUI();
}

void ForgetKeywordViewController::initUI() {
    ForgetKeywordView* screen = forgetView();
    setTitle(QStringLiteral("忘记密码"));
    ScrollView* pages = screen->scrollView();
    pages->setContentSize(QSizeF(2 * screen->bounds().width(), pages->bounds().height()));
    pages->setScrollEnabled(false);
    AccountFlowForm::borderBackgrounds(screen->textFieldBackgroundView(), 5);

    rightButton_ = AccountFlowForm::makeRightItem(kNextTitle, this, [this] { rightButtonClicked(); });
    navigationItem()->setRightBarButtonItem(rightButton_);
    leftButton_ = CommonControl().createBackBarButtonItemTarget(this, [this] { leftButtonClicked(); });
    navigationItem()->setLeftBarButtonItem(leftButton_);
    AccountFlowForm::styleBar(navigationController());
    screen->steps()->showStep(1);

    const QList<QPair<TextField*, int>> tagged = {
        {screen->phoneNumTxf(), kPhoneTag},
        {screen->verifyCodeTxf(), kCodeTag},
        {screen->passwordTxf(), kPasswordTag},
        {screen->checkPasswordTxf(), kCheckPasswordTag},
    };
    for (const auto& [field, tag] : tagged) {
        field->setTag(tag);
        if (isNewPassword(tag)) {
            AccountFlowForm::limitNewPassword(field);
        } else {
            // A long paste goes in whole for the form's checks to judge: a cut number would
            // mislead unseen.
            LimitInput::limit(field, tag == kPhoneTag ? kPhoneLimit : kCodeLimit,
                              LimitInput::PasteRule::AcceptWhole);
        }
    }
    connect(screen->getVerifyCodeBtn(), &Control::touchUpInside, this,
            &ForgetKeywordViewController::getVerificationCode);
    countdown_ = new SmsCodeCountdown(screen->getVerifyCodeBtn(), this);
}

void ForgetKeywordViewController::getVerificationCode() {
    ReportManager::r_clickedSendAuthCode();
    ForgetKeywordView* screen = forgetView();
    Button* button = screen->getVerifyCodeBtn();
    button->setEnabled(false);
    screen->phoneNumTxf()->resignFirstResponder();
    const QString phone = screen->phoneNumTxf()->text();
    if (const std::optional<QString> problem = FormCheckHelper::vailablePhone(phone)) {
        AccountFlowForm::prompt(*problem);
        button->setEnabled(true);
        return;
    }
    phoneNumber_ = phone;
    RKSHttpRequestLogin::getVerificationCodeWithPhoneNumber(
        phoneNumber_, guarded(this, [this](const QString&) { countdown_->start(); }),
        guarded(this, [this](const QString& message) {
            AccountFlowForm::prompt(message);
            forgetView()->getVerifyCodeBtn()->setEnabled(true);
        }));
}

void ForgetKeywordViewController::rightButtonClicked() {
    ReportManager::r_clickedNext();
    endEditing();
    ForgetKeywordView* screen = forgetView();
    phoneNumber_ = screen->phoneNumTxf()->text();
    if (screen->verifyCodeTxf()->text().isEmpty()) {
        AccountFlowForm::prompt(QStringLiteral("请输入验证码"), kEmptyCodeSeconds);
        return;
    }
    code_ = screen->verifyCodeTxf()->text();
    if (pageIndex_ == 1) {
        verifyCode();
    } else {
        ReportManager::r_clickedForgetPasswordRegDone();
        resetPassword();
    }
}

void ForgetKeywordViewController::verifyCode() {
    waiting_.start();
    RKSHttpRequestLogin::verifyForgetPasswordCodeWithPhoneNumber(
        phoneNumber_, code_,
        guarded(this,
                [this](const QString&) {
                    waiting_.end();
                    AccountFlowForm::setRightItemTitle(rightButton_, kDoneTitle);
                    goToPage(2);
                }),
        guarded(this, [this](const QString& message) {
            waiting_.end();
            AccountFlowForm::prompt(message);
        }));
}

void ForgetKeywordViewController::resetPassword() {
    ForgetKeywordView* screen = forgetView();
    const QString typed = screen->passwordTxf()->text();
    if (typed != screen->checkPasswordTxf()->text()) {
        AccountFlowForm::prompt(QStringLiteral("两次输入不一致"));
        return;
    }
    if (const std::optional<QString> problem = FormCheckHelper::vailablePwd(typed)) {
        AccountFlowForm::prompt(*problem);
        return;
    }
    password_ = typed;
    waiting_.start();
    RKSHttpRequestLogin::forgetPasswordWithPhoneNumber(
        phoneNumber_, password_,
        guarded(this,
                [this](const QString&) {
                    waiting_.end();
                    password_.clear();
                    countdown_->stop();
                    if (NavigationController* stack = AccountFlowForm::signInStack(this)) {
                        stack->popViewControllerAnimated(true);
                    }
                }),
        guarded(this, [this](const QString&) {
            waiting_.end();
            password_.clear();
            AccountFlowForm::prompt(QStringLiteral("修改密码失败"));
        }));
}

void ForgetKeywordViewController::leftButtonClicked() {
    endEditing();
    if (pageIndex_ == 1) {
        countdown_->stop();
        if (NavigationController* stack = AccountFlowForm::signInStack(this)) {
            stack->popToRootViewControllerAnimated(true);
        }
        return;
    }
    AccountFlowForm::setRightItemTitle(rightButton_, kNextTitle);
    goToPage(1);
}

void ForgetKeywordViewController::goToPage(int page) {
    const int left = pageIndex_;
    pageIndex_ = page;
    ForgetKeywordView* screen = forgetView();
    ScrollView* pages = screen->scrollView();
    const QPointF target((page - 1) * screen->bounds().width(), pages->contentOffset().y());
    StepIndicator* steps = screen->steps();
    Animator::animate(kPageSeconds, [steps, pages, page, left, target] {
        steps->showStep(page, left);
        pages->setContentOffset(target);
    });
}

void ForgetKeywordViewController::endEditing() {
    AccountFlowForm::endEditing(forgetView());
}
