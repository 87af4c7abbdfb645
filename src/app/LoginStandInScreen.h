#pragma once

#include "platform/ui/WeakDelegate.h"
#include "session/LoginScreen.h"
#include "session/loginDelegate.h"
#include "app/TitledScreen.h"

class Button;

// The sign-in place while the real sign-in screen is not registered: a titled screen with a
// "登录" button that reports a sign-in once the session holds a user.
class LoginStandInScreen : public TitledScreen, public LoginScreen {
    Q_OBJECT
public:
    explicit LoginStandInScreen(QObject* parent = nullptr);

    void setDelegate(loginDelegate* delegate) override { delegate_.set(delegate); }
    Button* loginButton() const { return loginButton_; }

protected:
    void alloc_All() override;
    void addSubview_All() override;
    void addEvent_All() override;
    void refreshUI_All() override;

private:
    void pressLogin();

    WeakDelegate<loginDelegate> delegate_;
    Button* loginButton_ = nullptr;
};
