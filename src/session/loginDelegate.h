#pragma once

// What the sign-in screen tells the one who showed it: a sign-in succeeded and the session
// already holds the new user.
class loginDelegate {
public:
    virtual ~loginDelegate() = default;

    virtual void loginSuccess() = 0;
};
