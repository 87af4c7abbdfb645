#include "account/LoginViewController.h"

#include "account/AccountNotifications.h"
#include "account/FormCheckHelper.h"
#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/UserDefaultOperation.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/LimitInput.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "util/ReportManager.h"
#include "util/Utility_ValidPassword.h"

const QColor LoginViewController::kEnabledButtonColor = KQFlatSettings::signInButtonEnabled();
const QColor LoginViewController::kDisabledButtonColor = KQFlatSettings::signInButtonDisabled();

namespace {

constexpr double kKeyboardSeconds = 0.3;
constexpr double kDimmedBackground = 0.7;

// The guide lives in the window, beyond the screen that showed it, and goes when tapped.
void removeFromWindow(Button* guide) {
    guide->removeFromSuperview();
    guide->deleteLater();
}

TextField* makeField(const QRectF& frame, int tag, const QString& placeholder) {
    auto* field = new TextField(frame);
    field->setTag(tag);
    field->setPlaceholder(placeholder);
    field->setFont(KQFlatSettings::signInFieldFont());
    field->setTextColor(KQFlatSettings::signInFieldText());
    return field;
}

Button* makeLinkButton(const QRectF& frame, const QString& title, Control::HorizontalAlignment alignment) {
    auto* button = new Button(frame);
    button->setTitle(title);
    button->setTitleColor(KQFlatSettings::signInLink());
    button->setTitleColor(KQFlatSettings::signInLinkPressed(), Control::Highlighted);
    button->titleLabel()->setFont(KQFlatSettings::signInLinkFont());
    button->setContentHorizontalAlignment(alignment);
    return button;
}

} // namespace

LoginViewController::LoginViewController(QObject* parent) : ViewController(parent) {}

LoginViewController::~LoginViewController() = default;

void LoginViewController::loadView() {
    setView(new View(QRectF(QPointF(0, 0), Screen::bounds().size())));
    buildScene();
}

void LoginViewController::buildScene() {
    View* root = view();
    root->setBackgroundColor(KQFlatSettings::signInBackground());

    backGroundImgView_ = new ImageView(root->bounds());
    backGroundImgView_->setImage(Image::named(QStringLiteral("LoginBackground")));
    backGroundImgView_->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    backGroundImgView_->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    backGroundImgView_->setUserInteractionEnabled(true);
    root->addSubview(backGroundImgView_);

    touchableView_ = new View(root->bounds());
    touchableView_->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->addSubview(touchableView_);

    logoImgView_ = new ImageView(QRectF(80, 34, 160, 128));
    logoImgView_->setImage(Image::named(QStringLiteral("LoginLogo")));
    logoImgView_->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    logoImgView_->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    root->addSubview(logoImgView_);

    contentView_ = new View(QRectF(0, 236, 320, 250));
    contentView_->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    root->addSubview(contentView_);

    floatView_ = new View(QRectF(20, 0, 280, 100));
    floatView_->setBackgroundColor(Qt::white);
    floatView_->setCornerRadius(6);
    auto* separator = new View(QRectF(12, 50, 256, 0.5));
    separator->setBackgroundColor(KQFlatSettings::signInFieldSeparator());
    floatView_->addSubview(separator);
    contentView_->addSubview(floatView_);

    phoneNumTextField_ = makeField(QRectF(34, 3, 252, 44), kPhoneTag, QStringLiteral("手机号码"));
    keyNumTextField_ = makeField(QRectF(34, 53, 252, 44), kPasswordTag, QStringLiteral("密码（6-16位）"));
    keyNumTextField_->setSecureTextEntry(true);
    contentView_->addSubview(phoneNumTextField_);
    contentView_->addSubview(keyNumTextField_);

    errorImgView_ = new ImageView(QRectF(22, 112, 16, 16));
    errorImgView_->setImage(Image::named(QStringLiteral("LoginError")));
    errorImgView_->setHidden(true);
    contentView_->addSubview(errorImgView_);

    noticeLabel_ = new Label(QRectF(44, 108, 256, 24));
    noticeLabel_->setFont(KQFlatSettings::signInNoticeFont());
    noticeLabel_->setTextColor(KQFlatSettings::signInNotice());
    contentView_->addSubview(noticeLabel_);

    loginBtn_ = new Button(QRectF(20, 140, 280, 44));
    loginBtn_->setTitle(QStringLiteral("登 录"));
    loginBtn_->setTitleColor(Qt::white);
    loginBtn_->titleLabel()->setFont(KQFlatSettings::signInButtonFont());
    contentView_->addSubview(loginBtn_);

    registBtn_ = makeLinkButton(QRectF(20, 198, 130, 32), QStringLiteral("注册新账号"),
                                Control::HorizontalAlignment::Left);
    forgetKeyBtn_ = makeLinkButton(QRectF(170, 198, 130, 32), QStringLiteral("忘记密码？"),
                                   Control::HorizontalAlignment::Right);
    contentView_->addSubview(registBtn_);
    contentView_->addSubview(forgetKeyBtn_);

    connect(loginBtn_, &Control::touchUpInside, this, &LoginViewController::loginBtnClicked);
    connect(registBtn_, &Control::touchUpInside, this, &LoginViewController::registBtnClicked);
    connect(forgetKeyBtn_, &Control::touchUpInside, this, &LoginViewController::forgetKeyBtnClicked);
    for (TextField* field : {phoneNumTextField_, keyNumTextField_}) {
        connect(field, &TextField::returnPressed, this, &LoginViewController::textFieldDoneEditing);
        connect(field, &TextField::editingDidBegin, this, &LoginViewController::keyboardDidChange);
        connect(field, &TextField::editingDidEnd, this, &LoginViewController::keyboardDidChange);
    }
}

void LoginViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    if (NavigationController* stack = navigationController()) {
        stack->setNavigationBarHidden(true);
    }
    loginBtn_->setCornerRadius(5);
    for (View* tappable : {static_cast<View*>(backGroundImgView_), touchableView_}) {
        auto* tap = new TapGestureRecognizer;
        connect(tap, &GestureRecognizer::action, this, &LoginViewController::hideKeyboard);
        tappable->addGestureRecognizer(tap);
    }
    const QString lastPhone = UserDefaultOperation::userPhone();
    if (!lastPhone.isEmpty()) {
        phoneNumTextField_->setText(lastPhone);
        UserDefaultOperation::setIsFirstLoad(false);
    } else {
        UserDefaultOperation::setIsFirstLoad(true);
    }
    // A long paste goes in whole: a cut password or number would fail or mislead unseen, while
    // the form's checks show what is wrong with a long one.
    LimitInput::limit(phoneNumTextField_, kPhoneLimit, LimitInput::PasteRule::AcceptWhole);
    LimitInput::limit(keyNumTextField_, kPasswordLimit, LimitInput::PasteRule::AcceptWhole);
    bindLoginButton();
}

void LoginViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The sign-in stack never shows its bar, also when a flow pushed on it comes back.
    if (NavigationController* stack = navigationController()) {
        stack->setNavigationBarHidden(true);
    }
}

std::optional<QString> LoginViewController::vailablePwd(const QString& text) {
    return FormCheckHelper::vailablePwd(text);
}

void LoginViewController::bindLoginButton() {
    for (TextField* field : {phoneNumTextField_, keyNumTextField_}) {
        connect(field, &TextField::textDidChange, this, &LoginViewController::updateLoginButton);
    }
    updateLoginButton();
}

// Only whether some check answers matters here, so the order of the two checks does not.
void LoginViewController::updateLoginButton() {
    const std::optional<QString> phoneMessage = FormCheckHelper::vailablePhone(phoneNumTextField_->text());
    const std::optional<QString> passwordMessage = FormCheckHelper::vailablePwd(keyNumTextField_->text());
    const bool enabled =
        (!phoneMessage || phoneMessage->isEmpty()) && (!passwordMessage || passwordMessage->isEmpty());
    loginBtn_->setEnabled(enabled);
    loginBtn_->setBackgroundColor(enabled ? kEnabledButtonColor : kDisabledButtonColor);
}

void LoginViewController::showError(const QString& message) {
    errorImgView_->setHidden(false);
    noticeLabel_->setText(message);
}

void LoginViewController::loginBtnClicked() {
    const QString phone = phoneNumTextField_->text();
    const QString password = keyNumTextField_->text();
    const std::optional<QString> phoneMessage = Utility_ValidPassword::vailablePhone(phone);
    const std::optional<QString> passwordMessage = vailablePwd(password);
    if (phoneMessage || passwordMessage) {
        showError(phoneMessage ? *phoneMessage : *passwordMessage);
    } else {
        showWaitingPrompt();
        hideKeyboard();
        const QPointer<LoginViewController> self(this);
        RKSHttpRequestLogin::loginWithPhone(
            phone, password,
            [self](const MUserInfo&) {
                if (self) {
                    self->loginDidSucceed();
                } else {
                    hideWaitingPrompt();
                }
            },
            [self](const QString& message) {
                hideWaitingPrompt();
                if (self) {
                    self->showError(message);
                }
            });
    }
    ReportManager::r_clickedLogin();
}

void LoginViewController::loginDidSucceed() {
    if (UserDefaultOperation::isFirstLoad()) {
        if (Window* window = Window::mainWindow()) {
            auto* guide = new Button(window->bounds());
            guide->setBackgroundImage(Image::named(QStringLiteral("PendingMessageGuidePage")));
            connect(guide, &Control::touchUpInside, guide, [guide] { removeFromWindow(guide); });
            window->addOverlay(guide);
            guidePageBtn_ = guide;
        }
    }
    if (loginDelegate* receiver = delegate()) {
        receiver->loginSuccess();
    }
    hideWaitingPrompt();
    NotificationCenter::defaultCenter().post(kLoginNotification);
}

void LoginViewController::removeGuidePage() {
    if (guidePageBtn_) {
        removeFromWindow(guidePageBtn_);
    }
}

void LoginViewController::registBtnClicked() {
    if (TabBarController* flow = openFlow(QStringLiteral("RegistViewController"))) {
        registTabBar_ = flow;
        ReportManager::r_clickedReg();
    }
}

void LoginViewController::forgetKeyBtnClicked() {
    if (TabBarController* flow = openFlow(QStringLiteral("ForgetKeywordViewController"))) {
        forgetKeywordTabBar_ = flow;
        ReportManager::r_clickedForgetPwd();
    }
}

// A flow keeps its own navigation stack inside a tab bar controller whose bar is hidden, pushed
// onto the sign-in stack; it comes back by popping that stack.
TabBarController* LoginViewController::openFlow(const QString& name) {
    NavigationController* signInStack = navigationController();
    ViewController* first = ScreenFactory::instantiateViewController(name, name);
    if (!signInStack || !first) {
        delete first;
        return nullptr;
    }
    auto* tabs = new TabBarController;
    tabs->setViewControllers({new NavigationController(first)});
    tabs->setTabBarHidden(true);
    signInStack->pushViewController(tabs, true);
    return tabs;
}

void LoginViewController::textFieldDoneEditing() {
    hideKeyboard();
}

void LoginViewController::hideKeyboard() {
    phoneNumTextField_->resignFirstResponder();
    keyNumTextField_->resignFirstResponder();
}

// Focus in a field stands for the keyboard: it shows while either field edits.
void LoginViewController::keyboardDidChange() {
    const bool shown = phoneNumTextField_->isFirstResponder() || keyNumTextField_->isFirstResponder();
    if (shown != keyboardShown_ && isAppearing()) {
        keyboardShown_ = shown;
        dimForKeyboard(shown);
    }
}

// The window has no on-screen keyboard to clear, so the form stays where it is drawn and a
// second tap lands on the field that was under the finger; only the background dims.
void LoginViewController::dimForKeyboard(bool shown) {
    Animator::animate(kKeyboardSeconds,
                      [this, shown] { backGroundImgView_->setAlpha(shown ? kDimmedBackground : 1.0); });
}

void LoginViewController::showWaitingPrompt() {
    ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::WaitingViewFull);
}

void LoginViewController::hideWaitingPrompt() {
    ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingViewFull);
}
