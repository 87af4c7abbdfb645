#include "account/ForgetKeywordView.h"

#include "account/AccountFlowForm.h"
#include "account/StepIndicator.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

namespace {

constexpr double kMargin = 15;
constexpr double kRowHeight = 44;
constexpr double kRowGap = 12;
constexpr double kFirstRow = 20;
constexpr double kCodeButtonWidth = 100;

} // namespace

ForgetKeywordView::ForgetKeywordView(const QRectF& frame) : View(frame) {
    setBackgroundColor(KQFlatSettings::flowPageBackground());
    steps_ = new StepIndicator(QRectF(0, 0, frame.width(), kStepsHeight),
                               {QStringLiteral("验证手机"), QStringLiteral("设置新密码")});
    steps_->setAutoresizingMask(View::FlexibleWidth);
    addSubview(steps_);

    scrollView_ = new ScrollView(QRectF(0, kStepsHeight, frame.width(), frame.height() - kStepsHeight));
    scrollView_->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    addSubview(scrollView_);
    const double pageWidth = frame.width();
    const double height = scrollView_->frame().height();
    firstView_ = AccountFlowForm::makePage(QRectF(0, 0, pageWidth, height));
    secondView_ = AccountFlowForm::makePage(QRectF(pageWidth, 0, pageWidth, height));
    scrollView_->addSubview(firstView_);
    scrollView_->addSubview(secondView_);

    const double width = pageWidth - 2 * kMargin;
    const double second = kFirstRow + kRowHeight + kRowGap;
    phoneNumTxf_ =
        addField(firstView_, kFirstRow, width, QStringLiteral("手机号"), QStringLiteral("注册时的手机号码"));
    const double codeWidth = width - kCodeButtonWidth - kRowGap;
    verifyCodeTxf_ =
        addField(firstView_, second, codeWidth, QStringLiteral("验证码"), QStringLiteral("6位数字"));
    getVerifyCodeBtn_ = AccountFlowForm::makeCodeButton(
        QRectF(kMargin + codeWidth + kRowGap, second, kCodeButtonWidth, kRowHeight));
    firstView_->addSubview(getVerifyCodeBtn_);
    AccountFlowForm::addHint(firstView_, QRectF(kMargin + 4, second + kRowHeight + 8, width - 4, 20),
                             QStringLiteral("验证码将以短信发至该手机号码"));

    passwordTxf_ =
        addField(secondView_, kFirstRow, width, QStringLiteral("新密码"), QStringLiteral("6-16位字符"));
    checkPasswordTxf_ =
        addField(secondView_, second, width, QStringLiteral("确认密码"), QStringLiteral("再次输入新密码"));
    for (TextField* secret : {passwordTxf_, checkPasswordTxf_}) {
        secret->setSecureTextEntry(true);
    }
}

TextField* ForgetKeywordView::addField(View* page, double top, double width, const QString& caption,
                                       const QString& placeholder) {
    TextField* field =
        AccountFlowForm::addField(page, QRectF(kMargin, top, width, kRowHeight), caption, placeholder);
    textFieldBackgroundView_.append(field->superview());
    return field;
}
