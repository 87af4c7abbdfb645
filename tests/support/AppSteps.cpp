/*
 * Drives the app's key window with simulated touches and typing, polling with waitFor because what
 * an input sets off arrives later. A walk starts with launch, as the other steps look things up in
 * the window it lays out. An ASSERT that fails leaves only its own step, so a caller has to stop
 * the walk itself.
 */
#include "support/AppSteps.h"

#include "account/AccountScreens.h"
#include "data/net/UserDefaultOperation.h"
#include "data/net/UserInfo.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "support/Finger.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace {

const QString kSignInTitle = QStringLiteral("登 录");

Window* window() { return Window::keyWindow(); }

} // namespace

namespace AppSteps {

std::unique_ptr<AppDelegate> launch() {
    AccountScreens::registerAll();
    auto app = std::make_unique<AppDelegate>();
    app->didFinishLaunching();
    app->window()->layoutIfNeeded();
    return app;
}

bool signInScreenShows(AppDelegate& app) {
    // The cast gives null both when nothing is presented and when something other than a
    // navigation controller is.
    auto* signIn = qobject_cast<NavigationController*>(app.allNav()->presentedViewController());
    return signIn && signIn->viewControllers().size() == 1 && !signIn->isTransitioning() &&
           Ui::shows(window(), kSignInTitle);
}

void signIn(AppDelegate& app, const QString& phone, const QString& password) {
    ASSERT_TRUE(waitFor([&app] { return signInScreenShows(app); }));
    // An empty field is found by its prompt; one already filled is found by the remembered number.
    QWidget* empty = Ui::findByText(window(), QStringLiteral("手机号码"));
    auto* phoneField =
        qobject_cast<TextField*>(empty ? empty : Ui::findByText(window(), UserDefaultOperation::userPhone()));
    ASSERT_NE(phoneField, nullptr);
    // Without this the new number would be added to the remembered one.
    Ui::clear(phoneField);
    Ui::typeInto(phoneField, phone);
    ASSERT_TRUE(Ui::typeInto(window(), QStringLiteral("密码（6-16位）"), password));
    ASSERT_TRUE(Ui::press(window(), kSignInTitle));
    ASSERT_TRUE(waitFor([&app] { return UserInfo::isLogin() && !app.allNav()->presentedViewController(); }));
}

void tapAwayTheGuide() {
    ASSERT_TRUE(waitFor([] { return !Ui::shownOverlays(window()).isEmpty(); }));
    window()->layoutIfNeeded();
    Finger::tap(window());
    ASSERT_TRUE(waitFor([] { return Ui::shownOverlays(window()).isEmpty(); }));
}

} // namespace AppSteps
