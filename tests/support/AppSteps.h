#pragma once

#include "app/AppDelegate.h"
#include "fakeserver/FakeData.h"

#include <QString>

#include <memory>

// Steps that walks through the app's real window share: the app started as a tap on its icon
// starts it, a sign-in typed on the sign-in screen, a first use's guide tapped away.
// Steps that can fail do so with a fatal test failure; callers wrap them in
// ASSERT_NO_FATAL_FAILURE.
namespace AppSteps {

// The account screens registered, the app started on the current home and its window laid out.
std::unique_ptr<AppDelegate> launch();

// The sign-in screen stands over the tabs, settled on its first page.
bool signInScreenShows(AppDelegate& app);

// Types `phone` (over the number the field remembers from the last sign-in) and `password` on
// the shown sign-in screen, presses "登 录" and waits until the session is signed in and the
// sign-in screen has gone.
void signIn(AppDelegate& app, const QString& phone = FakeData::kDemoPhone,
            const QString& password = FakeData::kDemoPassword);

// Waits for the guide a first use lays over the window (the first sign-in's over the tabs, the
// first customer page's over the page) and takes it away with a tap anywhere.
void tapAwayTheGuide();

} // namespace AppSteps
