#pragma once

#include "account/AccountFlowWaiting.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

class ForgetKeywordView;
class SmsCodeCountdown;
class TextField;

// A new password in two pages: the phone number and an SMS code, which the server verifies,
// then the new password twice, which the server stores. The flow goes back to the sign-in
// screen, where the new password signs in. Nothing of it outlives the screen.
class ForgetKeywordViewController : public ViewController {
    Q_OBJECT
public:
    enum Tag { kPhoneTag = 10, kCodeTag = 11, kPasswordTag = 12, kCheckPasswordTag = 13 };
    static constexpr int kPhoneLimit = 11;
    static constexpr int kCodeLimit = 6;
    static constexpr double kEmptyCodeSeconds = 2;
    static constexpr double kPageSeconds = 0.3;

    explicit ForgetKeywordViewController(QObject* parent = nullptr);

    ForgetKeywordView* forgetView() const;
    // The phone number and code last sent.
    QString phoneNumber() const { return phoneNumber_; }
    QString code() const { return code_; }
    int pageIndex() const { return pageIndex_; }
    BarButtonItem* rightButton() const { return rightButton_; }
    BarButtonItem* leftButton() const { return leftButton_; }
    SmsCodeCountdown* countdown() const { return countdown_; }

    void getVerificationCode();
    void rightButtonClicked();
    void leftButtonClicked();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void initUI();
    void verifyCode();
    void resetPassword();
    void goToPage(int page);
    void endEditing();

    QString phoneNumber_;
    QString code_;
    QString password_; // the new password while its reset runs
    int pageIndex_ = 1;
    QPointer<BarButtonItem> rightButton_;
    QPointer<BarButtonItem> leftButton_;
    SmsCodeCountdown* countdown_ = nullptr;
    AccountFlowWaiting waiting_;
};
