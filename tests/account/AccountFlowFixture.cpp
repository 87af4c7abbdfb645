/*
 * Drives the account screens through their own fields and buttons, with the fake server answering.
 * SetUp puts a fresh sign-in screen into a navigation stack and a window, and the other helpers
 * work on that screen or on what its buttons open. Outcomes arrive later than the press, so
 * several helpers wait for a visible result before they answer. Prompts pass through the one
 * shared ZRPrompt, which is emptied before and after a test so that none is carried over.
 */
#include "account/AccountFlowFixture.h"

#include "account/AccountScreens.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Paths.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"
#include "support/Finger.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <QDirIterator>
#include <QFile>

void AccountFlowFixture::SetUp() {
    FakeServerFixture::SetUp();
    AccountScreens::registerAll();
    clearPrompts();
    login = static_cast<LoginViewController*>(ScreenFactory::instantiateViewController(
        QStringLiteral("Login"), QStringLiteral("LoginViewController")));
    ASSERT_NE(login, nullptr);
    login->setDelegate(&delegate);
    stack = new NavigationController(login);
    window.setRootViewController(stack);
    window.makeKeyAndVisible();
    window.layoutIfNeeded();
}

void AccountFlowFixture::TearDown() {
    clearPrompts();
}

// Null when the button cannot be pressed, the new top screen is no tab bar controller or the
// transition does not end in time. The screen answered is the top of the navigation stack in the
// flow's first tab.
ViewController* AccountFlowFixture::openFlow(const QString& buttonTitle) {
    if (!Ui::press(&window, buttonTitle)) {
        return nullptr;
    }
    auto* flow = qobject_cast<TabBarController*>(stack->topViewController());
    if (!flow || !waitFor([this] { return !stack->isTransitioning(); })) {
        return nullptr;
    }
    window.layoutIfNeeded();
    auto* flowStack = qobject_cast<NavigationController*>(flow->viewControllers().value(0));
    return flowStack ? flowStack->topViewController() : nullptr;
}

bool AccountFlowFixture::backOnSignIn() {
    return waitFor([this] { return stack->topViewController() == login && !stack->isTransitioning(); });
}

void AccountFlowFixture::tap(BarButtonItem* item) {
    Finger::tap(item->customView());
}

void AccountFlowFixture::retype(TextField* field, const QString& text) {
    Ui::clear(field);
    Ui::typeInto(field, text);
}

std::optional<AccountFlowFixture::ShownPrompt> AccountFlowFixture::shownPrompt() {
    const std::optional<ZRPromptEntity> current = ZRPrompt::shareInstance().currentPromptInfo();
    // A waiting prompt on show counts as no one-line prompt here.
    if (!current || current->type != ZRPromptTypes::OneLineOnlyEx) {
        return std::nullopt;
    }
    return ShownPrompt{current->subInfo.toString(), current->showForTime};
}

AccountFlowFixture::ShownPrompt AccountFlowFixture::takePrompt() {
    if (!waitFor([] { return shownPrompt().has_value(); })) {
        return {};
    }
    const ShownPrompt shown = *shownPrompt();
    ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::OneLineOnlyEx);
    // Waits until it is gone, so that a second call cannot read the same prompt again.
    EXPECT_TRUE(waitFor([] { return !shownPrompt(); }));
    return shown;
}

void AccountFlowFixture::clearPrompts() {
    ZRPrompt& prompt = ZRPrompt::shareInstance();
    for (ZRPromptType type : {ZRPromptTypes::OneLineOnlyEx, ZRPromptTypes::WaitingViewFull}) {
        // The loop runs until no prompt of the type is queued; the call after it takes away one
        // that is already showing.
        while (prompt.isPromptInfoInWaittingList(type)) {
            prompt.hidePromptWithType(type);
        }
        prompt.hidePromptWithType(type);
    }
    ASSERT_TRUE(waitFor([&prompt] { return !prompt.currentPromptInfo(); }));
}

bool AccountFlowFixture::waitingPromptGoes() {
    return waitFor([] {
        const std::optional<ZRPromptEntity> current = ZRPrompt::shareInstance().currentPromptInfo();
        return !(current && current->type == ZRPromptTypes::WaitingViewFull) &&
               !ZRPrompt::shareInstance().isPromptInfoInWaittingList(ZRPromptTypes::WaitingViewFull);
    });
}

bool AccountFlowFixture::signInOnScreen(const QString& phone, const QString& password) {
    retype(login->phoneNumTextField(), phone);
    retype(login->keyNumTextField(), password);
    // A notice left from an earlier attempt would end the wait below at once and read as a
    // failure.
    login->noticeLabel()->setText(QString());
    Finger::tap(login->loginBtn());
    return waitFor([this] { return delegate.successes > 0 || !login->noticeLabel()->text().isEmpty(); }) &&
           delegate.successes > 0;
}

QString AccountFlowFixture::everythingStoredAtHome() {
    QString all;
    // Takes in hidden files and subfolders; a file that cannot be opened adds nothing.
    QDirIterator files(Paths::home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) {
            all += QString::fromUtf8(file.readAll());
        }
    }
    return all;
}
