#pragma once

// Told by the sign-in screen when a salesperson has signed in; the app shell adopts it.
class loginDelegate {
public:
    virtual ~loginDelegate() = default;
    virtual void loginSuccess() = 0;
};
