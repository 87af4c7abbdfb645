#include "account/AccountScreens.h"

#include "account/ForgetKeywordViewController.h"
#include "account/LoginViewController.h"
#include "account/RegistViewController.h"
#include "platform/ui/ScreenFactory.h"

void AccountScreens::registerAll() {
    ScreenFactory::registerViewController(QStringLiteral("Login"), QStringLiteral("LoginViewController"),
                                          [] { return new LoginViewController; });
    const QString regist = QStringLiteral("RegistViewController");
    ScreenFactory::registerViewController(regist, regist, [] { return new RegistViewController; });
    const QString forget = QStringLiteral("ForgetKeywordViewController");
    ScreenFactory::registerViewController(forget, forget, [] { return new ForgetKeywordViewController; });
}
