#pragma once

// The waiting prompt of one flow screen's requests: it shows from start() to end(), and a
// screen that goes while its request still runs takes the prompt down with it.
class AccountFlowWaiting {
public:
    AccountFlowWaiting() = default;
    ~AccountFlowWaiting();
    AccountFlowWaiting(const AccountFlowWaiting&) = delete;
    AccountFlowWaiting& operator=(const AccountFlowWaiting&) = delete;

    void start();
    void end();

private:
    bool showing_ = false;
};
