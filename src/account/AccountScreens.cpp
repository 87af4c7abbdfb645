#include "account/AccountScreens.h"

#include "account/LoginViewController.h"
#include "account/PlainFlowViewController.h"
#include "platform/ui/ScreenFactory.h"

void AccountScreens::registerAll() {
    ScreenFactory::registerViewController(QStringLiteral("Login"), QStringLiteral("LoginViewController"),
                                          [] { return new LoginViewController; });
    // Registration and the forgotten-password flow open a plain page until they are built.
    const QList<QPair<QString, QString>> flows = {
        {QStringLiteral("RegistViewController"), QStringLiteral("注册")},
        {QStringLiteral("ForgetKeywordViewController"), QStringLiteral("找回密码")},
    };
    for (const auto& [name, title] : flows) {
        ScreenFactory::registerViewController(name, name, [title] { return new PlainFlowViewController(title); });
    }
}
