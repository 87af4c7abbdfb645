#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WeakDelegate.h"
#include "session/LoginScreen.h"
#include "session/loginDelegate.h"

#include <QPointer>

#include <optional>

class ImageView;
class Label;
class TextField;

// The sign-in screen: mobile number and password, the sign-in button that is enabled only
// while both look valid, the error line under the fields, and the ways to registration and to
// a forgotten password. On success it tells its delegate, which dismisses it.
class LoginViewController : public ViewController, public LoginScreen {
    Q_OBJECT
public:
    static constexpr int kPhoneTag = 1;
    static constexpr int kPasswordTag = 2;
    static constexpr int kPhoneLimit = 11;
    static constexpr int kPasswordLimit = 16;
    static const QColor kEnabledButtonColor;
    static const QColor kDisabledButtonColor;

    explicit LoginViewController(QObject* parent = nullptr);
    ~LoginViewController() override;

    loginDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(loginDelegate* delegate) override { delegate_.set(delegate); }

    View* floatView() const { return floatView_; }
    ImageView* logoImgView() const { return logoImgView_; }
    TextField* phoneNumTextField() const { return phoneNumTextField_; }
    TextField* keyNumTextField() const { return keyNumTextField_; }
    Button* loginBtn() const { return loginBtn_; }
    Button* registBtn() const { return registBtn_; }
    Button* forgetKeyBtn() const { return forgetKeyBtn_; }
    ImageView* backGroundImgView() const { return backGroundImgView_; }
    View* contentView() const { return contentView_; }
    View* touchableView() const { return touchableView_; }
    ImageView* errorImgView() const { return errorImgView_; }
    Label* noticeLabel() const { return noticeLabel_; }
    Button* guidePageBtn() const { return guidePageBtn_; }
    TabBarController* registTabBar() const { return registTabBar_; }
    TabBarController* forgetKeywordTabBar() const { return forgetKeywordTabBar_; }

    // The same rule and texts as the shared password check.
    static std::optional<QString> vailablePwd(const QString& text);

    void loginBtnClicked();
    void registBtnClicked();
    void forgetKeyBtnClicked();
    void textFieldDoneEditing();
    void removeGuidePage();
    void hideKeyboard();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void buildScene();
    void bindLoginButton();
    void updateLoginButton();
    void showError(const QString& message);
    void loginDidSucceed();
    void keyboardDidChange();
    void dimForKeyboard(bool shown);
    TabBarController* openFlow(const QString& name);
    // The full waiting prompt of the shared prompt queue, which takes every touch while the
    // request runs.
    static void showWaitingPrompt();
    static void hideWaitingPrompt();

    WeakDelegate<loginDelegate> delegate_;
    QPointer<TabBarController> registTabBar_;
    QPointer<TabBarController> forgetKeywordTabBar_;
    View* floatView_ = nullptr;
    TextField* phoneNumTextField_ = nullptr;
    TextField* keyNumTextField_ = nullptr;
    Button* loginBtn_ = nullptr;
    Button* registBtn_ = nullptr;
    Button* forgetKeyBtn_ = nullptr;
    ImageView* backGroundImgView_ = nullptr;
    View* contentView_ = nullptr;
    ImageView* logoImgView_ = nullptr;
    View* touchableView_ = nullptr;
    ImageView* errorImgView_ = nullptr;
    Label* noticeLabel_ = nullptr;
    QPointer<Button> guidePageBtn_;
    bool keyboardShown_ = false;
};
