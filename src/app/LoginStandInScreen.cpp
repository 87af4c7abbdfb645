/*
 * Puts one button on the titled screen and turns a tap on it into loginSuccess() on the delegate,
 * provided UserInfo already reports a login; otherwise the tap does nothing. alloc_All has to run
 * before the other _All steps, since they use loginButton_.
 */
#include "app/LoginStandInScreen.h"

#include "data/net/UserInfo.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

LoginStandInScreen::LoginStandInScreen(QObject* parent) : TitledScreen(QStringLiteral("登录"), parent) {}

void LoginStandInScreen::alloc_All() {
    TitledScreen::alloc_All();
    loginButton_ = new Button;
    loginButton_->setTitle(QStringLiteral("登录"));
    loginButton_->setTitleColor(Qt::white);
    loginButton_->titleLabel()->setFont(KQFlatSettings::standInButtonFont());
    loginButton_->setBackgroundColor(KQFlatSettings::standInButtonBackground());
    loginButton_->setCornerRadius(4);
}

void LoginStandInScreen::addSubview_All() {
    // The base class's label fills the whole view, so the button goes in after it to lie on top.
    TitledScreen::addSubview_All();
    view()->addSubview(loginButton_);
}

void LoginStandInScreen::addEvent_All() {
    connect(loginButton_, &Control::touchUpInside, this, &LoginStandInScreen::pressLogin);
}

void LoginStandInScreen::refreshUI_All() {
    TitledScreen::refreshUI_All();
    // In a 375 by 667 view this gives x 20, y 373.5 and width 335, below the centred title.
    loginButton_->setFrame(QRectF(20, view()->bounds().height() / 2 + 40, view()->bounds().width() - 40, 44));
}

void LoginStandInScreen::pressLogin() {
    if (UserInfo::isLogin() && delegate_.get()) {
        delegate_.get()->loginSuccess();
    }
}
