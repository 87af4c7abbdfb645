#pragma once

#include "data/net/RKSHttpRequestBase.h"
#include "data/store/ScreenDraft.h"

#include <QString>

#include <optional>

// What a salesperson typed on a screen that sends it under their session (a customer's profile,
// a template, a purchase code, an invoice, their own profile). When the server ends the session
// a send went under (-200: its token expired, or the salesperson signed in elsewhere), the
// sign-out that follows takes the screen away: the input is kept instead, for that salesperson
// only, in their own folder, until they open the screen again after signing in and it is sent, or
// until they leave it with "back". Every such screen keeps its input through this one class.
// For the main thread.
class SessionDraft {
public:
    // What the screen shows for a send whose input was kept for the next sign-in.
    static const QString kKeptMessage;

    // `screen` names the screen and what it edits ("customerProfile/9001"): a draft shows only
    // where the same name is asked for.
    explicit SessionDraft(QString screen);

    const QString& screen() const { return screen_; }

    // The input kept for the salesperson signed in now; nothing when none is.
    std::optional<ScreenDraft> kept() const;

    // The failure callback of a send of `draft` that goes out now. When the server has refused
    // the session the send went under, `draft` is kept for its salesperson and `shown` gets
    // kKeptMessage; any other failure reaches `shown` as it is, the input staying on the screen.
    RKSHttpRequestBase::MessageFailure failure(ScreenDraft draft,
                                               RKSHttpRequestBase::MessageFailure shown) const;

    // The input reached the server, or the salesperson left it: nothing stays kept.
    void forget() const;

private:
    QString screen_;
};
