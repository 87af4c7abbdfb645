#include "account/ChangePwdViewController.h"

#include "account/AccountFlowForm.h"
#include "account/FormCheckHelper.h"
#include "data/net/NetNotifications.h"
#include "data/net/RKSHttpRequestClient.h"
#include "data/net/RKSHttpRequestSettings.h"
#include "data/net/UserInfo.h"
#include "data/sync/SessionDraft.h"
#include "kit/base/CommonControl.h"
#include "kit/widgets/LimitInput.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "util/ReportManager.h"

namespace {

constexpr double kInset = 15;
constexpr double kFieldHeight = 44;
constexpr double kCornerRadius = 5;
constexpr double kFirstTop = 20;
constexpr double kFieldGap = 12;

// A refusal of the session changed nothing on the server, yet its expiry alert signs the
// salesperson out: they are told, where they read it once the alert is answered, that the password
// they had still holds. Told only while nobody signed in since the change went, so that a
// colleague never reads it. Any other failure goes to `shown`.
RKSHttpRequestBase::MessageFailure unlessSessionRefused(RKSHttpRequestClient::Session sentUnder,
                                                        RKSHttpRequestBase::MessageFailure shown) {
    return [sentUnder, shown = std::move(shown)](const QString& message) {
        if (RKSHttpRequestClient::refusalBeingDelivered() == MResponseObj::kSessionNoLongerValid) {
            if (RKSHttpRequestClient::sessionNow().signIn == sentUnder.signIn) {
                SessionDraft::tellKept(ChangePwdViewController::kNotChangedMessage);
            }
            return;
        }
        shown(message);
    };
}

} // namespace

const QString ChangePwdViewController::kNotChangedMessage =
    QStringLiteral("登录已失效，密码未修改，请用原密码登录");

ChangePwdViewController::ChangePwdViewController(QObject* parent) : KQViewController(parent) {}

void ChangePwdViewController::viewDidLoad() {
    KQViewController::viewDidLoad();
    setTitle(QStringLiteral("修改密码"));
    txfOriginalPassword_ = addField(kFirstTop, QStringLiteral("原密码"), QStringLiteral("当前使用的密码"));
    txfNewPassword_ = addField(kFirstTop + kFieldHeight + kFieldGap, QStringLiteral("新密码"),
                               QStringLiteral("6-16位字符"));
    txfVerifyPassword_ = addField(kFirstTop + 2 * (kFieldHeight + kFieldGap), QStringLiteral("确认密码"),
                                  QStringLiteral("再次输入新密码"));
    // The current password takes a long paste whole and sends it as it is, as the sign-in
    // field does: one set elsewhere may be longer than typing gives, and a cut one would fail
    // unseen.
    LimitInput::limit(txfOriginalPassword_, kPasswordLimit, LimitInput::PasteRule::AcceptWhole);
    for (TextField* fresh : {txfNewPassword_, txfVerifyPassword_}) {
        AccountFlowForm::limitNewPassword(fresh);
    }
    rightButton_ = AccountFlowForm::makeRightItem(QStringLiteral("确定"), this, [this] { pressDone(); });
    navigationItem()->setRightBarButtonItem(rightButton_);
    navigationItem()->setLeftBarButtonItem(CommonControl().createBackBarButtonItemTarget(this, [this] {
        if (NavigationController* stack = navigationController()) {
            stack->popViewControllerAnimated(true);
        }
    }));
}

TextField* ChangePwdViewController::addField(double top, const QString& caption, const QString& placeholder) {
    const QRectF row(kInset, top, view()->bounds().width() - 2 * kInset, kFieldHeight);
    TextField* field = AccountFlowForm::addField(view(), row, caption, placeholder);
    field->superview()->setAutoresizingMask(View::FlexibleWidth);
    AccountFlowForm::borderBackgrounds({field->superview()}, kCornerRadius);
    field->setSecureTextEntry(true);
    return field;
}

std::optional<QString> ChangePwdViewController::check(const QString& original, const QString& fresh,
                                                      const QString& verify) {
    std::optional<QString> message = FormCheckHelper::vailablePwd(fresh);
    if (fresh != verify) {
        message = QStringLiteral("两次输入不一致");
    }
    return message ? message : FormCheckHelper::vailablePwd(original);
}

void ChangePwdViewController::pressDone() {
    ReportManager::r_clickMorePage_CHGPWDPage();
    AccountFlowForm::endEditing(view());
    rightButton_->setEnabled(false);
    Dispatch::after(kCheckDelay, this, [this] { runCheck(); });
}

void ChangePwdViewController::runCheck() {
    const QString original = txfOriginalPassword_->text();
    const QString fresh = txfNewPassword_->text();
    if (const std::optional<QString> message = check(original, fresh, txfVerifyPassword_->text())) {
        AccountFlowForm::prompt(*message, kCheckPromptSeconds);
        rightButton_->setEnabled(true);
        return;
    }
    const std::optional<MUserInfo> user = UserInfo::User();
    RKSHttpRequestSettings::changePasswordeWithSid(
        user && user->userId ? *user->userId : 0, original, fresh,
        guarded(this, [this](const QString& message) { changed(message); }),
        unlessSessionRefused(RKSHttpRequestClient::sessionNow(),
                             guarded(this, [this](const QString& message) { failed(message); })));
}

void ChangePwdViewController::changed(const QString& message) {
    AlertPresenter::current()->show({QString(), message, {QStringLiteral("确定")}},
                                    guarded(this, [this](int) {
                                        if (NavigationController* stack = navigationController()) {
                                            stack->popViewControllerAnimated(false);
                                        }
                                        NotificationCenter::defaultCenter().post(kLogoutNotification);
                                    }));
}

void ChangePwdViewController::failed(const QString& message) {
    rightButton_->setEnabled(true);
    AccountFlowForm::prompt(message, kFailurePromptSeconds);
}
