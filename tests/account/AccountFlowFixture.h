#pragma once

#include "account/LoginViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "session/loginDelegate.h"
#include "support/FakeServerFixture.h"

#include <QString>

#include <optional>

class BarButtonItem;
class TextField;
class ViewController;

// The sign-in screen in its own stack in a window, as the app shows it, with the fake server
// behind it; registration and the forgotten-password flow are opened from it by pressing its
// buttons. One-line prompts are read and then taken away, so the next one can show.
class AccountFlowFixture : public FakeServerFixture {
protected:
    struct ShownPrompt {
        QString text;
        double seconds = 0;
    };
    struct CountingDelegate : loginDelegate {
        void loginSuccess() override { ++successes; }
        int successes = 0;
    };

    void SetUp() override;
    void TearDown() override;

    // Presses the sign-in screen's button and answers the first screen of the flow it opened.
    ViewController* openFlow(const QString& buttonTitle);
    template <typename Screen> Screen* open(const QString& buttonTitle) {
        return qobject_cast<Screen*>(openFlow(buttonTitle));
    }
    bool backOnSignIn();

    static void tap(BarButtonItem* item);
    static void retype(TextField* field, const QString& text);

    // The one-line prompt showing now, if any.
    static std::optional<ShownPrompt> shownPrompt();
    // Waits for a one-line prompt, then hides it; an empty text when none came.
    static ShownPrompt takePrompt();
    static void clearPrompts();
    // The waiting prompt, shown while a request the salesperson waits for runs, goes.
    [[nodiscard]] static bool waitingPromptGoes();

    // Signs in on the sign-in screen through its fields and button; true when the delegate heard of it.
    bool signInOnScreen(const QString& phone, const QString& password);
    // Everything written under the test's home, as one text.
    static QString everythingStoredAtHome();

    Window window;
    CountingDelegate delegate;
    LoginViewController* login = nullptr;
    NavigationController* stack = nullptr;
};
