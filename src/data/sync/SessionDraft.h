#pragma once

#include "data/net/RKSHttpRequestBase.h"
#include "data/net/RKSHttpRequestClient.h"
#include "data/store/ScreenDraft.h"
#include "data/store/ScreenDraftFile.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// Posted when a session ended under what the salesperson typed (input kept, or a password change
// that changed nothing); the object is the message to show the salesperson (a QString). The app
// shows it where it can be read: once the expiry alert is answered, never behind or over it.
inline const QString kInputKeptNotification = QStringLiteral("NOTIFICATION_INPUT_KEPT");

// What a salesperson typed on a screen that sends it under their session (a customer's profile,
// a template, a purchase code, an invoice, their own profile). A send keeps the input first, in
// a file of the sender's own folder, and its answer ends it for that sender whoever is signed in
// by then: the server's acceptance, or its refusal of the input itself. A -200 or a lost answer
// leaves it kept; the salesperson leaving the screen ("back") ends it. The same salesperson's
// screen shows it again when opened. Every such screen keeps its input through this one class.
//
// Open screens: while a screen lives it may hold input typed and not sent. When the session
// signed in now ends (the server refuses it, whichever request met the -200, or its salesperson
// signs out), every open screen's input is kept for that salesperson before the sign-out takes
// the screens away or makes them anew (keepOpenScreens). A screen that keeps its input elsewhere
// hooks in with holdOpen.
// For the main thread.
class SessionDraft {
public:
    // What the salesperson is told of input kept because the session ended under it.
    static const QString kKeptMessage;

    class Send;

    // `screen` names the screen and what it edits ("customerProfile/9001"): a draft shows only
    // where the same name is asked for.
    explicit SessionDraft(QString screen);

    const QString& screen() const { return screen_; }

    // The input kept for the salesperson signed in now; nothing when nobody is, or while their
    // session is ending (a screen made then is not theirs to fill).
    std::optional<ScreenDraft> kept() const;

    // Keeps `draft` for the salesperson signed in now, before its request goes out; the request
    // takes the returned send's callbacks.
    Send send(const ScreenDraft& draft) const;

    // The salesperson left the screen: nothing stays kept.
    void forget() const;

    // Whether a kept draft's last send went unanswered (a time-out, a dropped connection, a
    // reply that is not the server's): the server may hold it.
    static bool answerLost(const ScreenDraft& draft);
    // `draft` with the mark of an unanswered send that may be stored.
    static ScreenDraft withAnswerLost(ScreenDraft draft);

    // While `screen` lives, the end of the session keeps what `typed` gives (the input on the
    // screen; nothing when none is typed) when it differs from what the screen was last said to
    // show.
    void keepWhileOpen(QObject* screen, std::function<std::optional<ScreenDraft>()> typed) const;
    // The screen shows `input` as loaded, kept or accepted: none of it is typed and unsent.
    void shows(const ScreenDraft& input) const { *shown_ = input; }

    // The hook of every screen holding typed input, for as long as `screen` lives: `keep` keeps
    // its unsent input for the salesperson signed in now and says whether it kept any.
    static void holdOpen(QObject* screen, std::function<bool()> keep);
    // Keeps the unsent input of every open screen for the salesperson signed in now, and, when
    // `tell` (the server ended the session), tells them so. Runs by itself on
    // kSessionRefusedNotification; the app calls it first thing at a sign-out.
    static void keepOpenScreens(bool tell);
    // Tells the salesperson what the end of the session left of their input (kInputKeptNotification
    // with `message`): by default, that it was kept.
    static void tellKept(const QString& message = kKeptMessage);

private:
    QString screen_;
    std::shared_ptr<ScreenDraft> shown_ = std::make_shared<ScreenDraft>();
};

// One send of kept input: the request's success and failure go through it.
class SessionDraft::Send {
public:
    Send(ScreenDraftFile file, ScreenDraft draft, RKSHttpRequestClient::Session session);

    // The server accepted the send: the sender's draft ends (unless input typed since was kept
    // over it), then `shown` runs with the success's arguments.
    template <typename Shown> auto success(Shown shown) const {
        return [file = file_, draft = draft_, shown = std::move(shown)](auto&&... arguments) mutable {
            file.forgetIfHolds(draft);
            shown(std::forward<decltype(arguments)>(arguments)...);
        };
    }

    // A refusal of the session (-200) keeps the draft and tells the salesperson where they can
    // read it, unless someone signed in since (`shown` is not called: the sign-out takes the
    // screen away); a lost answer keeps it marked (answerLost); a refusal of the input itself
    // (any other return code) ends it. Except for the session's refusal, `shown` gets the
    // message, the input staying on the screen.
    RKSHttpRequestBase::MessageFailure failure(RKSHttpRequestBase::MessageFailure shown) const;

private:
    ScreenDraftFile file_;
    ScreenDraft draft_;
    RKSHttpRequestClient::Session session_;
};
