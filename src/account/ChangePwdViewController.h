#pragma once

#include "kit/base/KQViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TextField.h"

#include <QPointer>

#include <optional>

// "修改密码": the old password and the new one twice. The check runs a second after "确定",
// with the button disabled meanwhile; a change the server accepts ends the session, so the
// salesperson signs in again with the new password. One that meets the end of the session (-200)
// changed nothing: once the expiry alert is answered, the sign-in screen says so
// (kNotChangedMessage). The passwords leave the screen only as digests in the request, and
// nothing of them is kept.
class ChangePwdViewController : public KQViewController {
    Q_OBJECT
public:
    static constexpr int kPasswordLimit = 16;
    static constexpr double kCheckDelay = 1.0;
    static constexpr double kCheckPromptSeconds = 1.5;
    static constexpr double kFailurePromptSeconds = 1.0;
    // What the salesperson reads once the expiry alert a refused change met is answered.
    static const QString kNotChangedMessage;

    explicit ChangePwdViewController(QObject* parent = nullptr);

    TextField* txfOriginalPassword() const { return txfOriginalPassword_; }
    TextField* txfNewPassword() const { return txfNewPassword_; }
    TextField* txfVerifyPassword() const { return txfVerifyPassword_; }
    BarButtonItem* rightButton() const { return rightButton_; }

    // The message the check shows, in the order the screen asks: the new password, the
    // repetition, then the old password; nothing when all is well.
    static std::optional<QString> check(const QString& original, const QString& fresh, const QString& verify);

    void pressDone();

protected:
    void viewDidLoad() override;

private:
    TextField* addField(double top, const QString& caption, const QString& placeholder);
    void runCheck();
    void changed(const QString& message);
    void failed(const QString& message);

    QPointer<TextField> txfOriginalPassword_;
    QPointer<TextField> txfNewPassword_;
    QPointer<TextField> txfVerifyPassword_;
    QPointer<BarButtonItem> rightButton_;
};
