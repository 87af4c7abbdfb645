#pragma once

#include "data/net/UserInfo.h"
#include "data/store/DBHelper.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Settings.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "support/FakeServerFixture.h"

#include <QStringList>

// The deal screens' tests: the fake server with the demo salesperson signed in and their files
// open, the test's own clock for the 3 s and 1 s waits, an empty prompt queue and a window to
// show screens in.
class DealScreensFixture : public FakeServerFixture {
protected:
    void SetUp() override {
        FakeServerFixture::SetUp();
        signInThroughServer();
        ASSERT_TRUE(UserInfo::createUserDirectory());
        ASSERT_TRUE(DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()));
        AnalyticsClient::sharedInstance().start(
            Settings::instance().value(QStringLiteral("analytics/appKey")), BundleInfo::shortVersion());
        clearPrompts();
        Clock::setTimersDriven(true);
    }

    void TearDown() override {
        clearPrompts();
        DBHelper::sharedInstance()->Close();
    }

    // The text of the prompt showing, empty when none shows.
    static QString promptText() {
        const std::optional<ZRPromptEntity> current = ZRPrompt::shareInstance().currentPromptInfo();
        return current ? current->subInfo.toString() : QString();
    }

    static void clearPrompts() {
        ZRPrompt& prompt = ZRPrompt::shareInstance();
        for (int i = 0; i < 50; ++i) {
            if (prompt.currentPromptInfo()) {
                prompt.hidePromptWithType(prompt.currentPromptInfo()->type);
            } else if (!prompt.promptWaitingList().isEmpty()) {
                prompt.hidePromptWithType(prompt.promptWaitingList().first().type);
            } else {
                return;
            }
        }
    }

    static QStringList sentEvents() {
        QStringList names;
        for (const auto& event : AnalyticsClient::sharedInstance().recordedEvents()) {
            names.append(event.name);
        }
        return names;
    }

    // Shows `stack` as the app shows its main stack, under a navy bar.
    void show(NavigationController* stack) {
        stack->navigationBar()->setBarTintColor(KQFlatSettings::navigationBarTint());
        window.setRootViewController(stack);
        window.makeKeyAndVisible();
        window.layoutIfNeeded();
    }

    Window window;
};
