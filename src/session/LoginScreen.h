#pragma once

class loginDelegate;

// A sign-in screen as the app sees it: it takes the delegate that hears of a successful
// sign-in. The screen registered under "Login" / "LoginViewController" derives from it.
class LoginScreen {
public:
    virtual ~LoginScreen() = default;

    virtual void setDelegate(loginDelegate* delegate) = 0;
};
