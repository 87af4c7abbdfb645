/*
 * Keeps what was typed on a screen in a draft file of the signed-in user, so that a failed send or
 * an ended session does not lose it. send() writes the draft and hands back a Send, whose failure
 * handler later drops the draft, marks it or leaves it by how the request failed. Open screens
 * register hooks in one shared list, which a refused session runs through, telling the user once
 * if anything was kept.
 */
#include "data/sync/SessionDraft.h"

#include "data/net/NetNotifications.h"
#include "data/net/UserInfo.h"
#include "platform/foundation/NotificationCenter.h"

#include <QJsonObject>
#include <QPointer>

#include <vector>

namespace {

// Lies among the draft's own fields and so is stored with them.
const QString kAnswerLostField = QStringLiteral("answerLost");

// Whether `kept` holds every field of `typed` as it is, and its photo.
bool holdsInput(const ScreenDraft& kept, const ScreenDraft& typed) {
    if (kept.picture != typed.picture) {
        return false;
    }
    // As JSON there is one number type, so a kept 5.0 and a typed 5 compare equal.
    const QJsonObject keptFields = QJsonObject::fromVariantMap(kept.fields);
    const QJsonObject typedFields = QJsonObject::fromVariantMap(typed.fields);
    // Compared one way only: kept {a: 1, answerLost: true} holds typed {a: 1}. A typed field the
    // kept draft lacks reads as undefined and fails.
    for (auto field = typedFields.begin(); field != typedFields.end(); ++field) {
        if (keptFields.value(field.key()) != field.value()) {
            return false;
        }
    }
    return true;
}

// The screens that may hold typed input, as long as each lives.
class OpenScreens : public QObject {
public:
    struct Entry {
        QPointer<QObject> screen;
        std::function<bool()> keep;
    };

    // Never deleted, so it outlasts static destruction. The refusal observer exists from the first
    // call on.
    static OpenScreens& shared() {
        static OpenScreens* screens = new OpenScreens;
        return *screens;
    }

    void add(Entry entry) {
        prune();
        entries_.push_back(std::move(entry));
    }

    // A copy: a hook may open or close screens.
    std::vector<Entry> live() {
        prune();
        return entries_;
    }

private:
    OpenScreens() {
        NotificationCenter::defaultCenter().addObserver(
            this, kSessionRefusedNotification, [](const Notification&) { SessionDraft::keepOpenScreens(true); });
    }

    void prune() {
        std::erase_if(entries_, [](const Entry& entry) { return entry.screen.isNull(); });
    }

    std::vector<Entry> entries_;
};

} // namespace

const QString SessionDraft::kKeptMessage = QStringLiteral("登录已失效，未能提交；重新登录后可继续");

SessionDraft::SessionDraft(QString screen) : screen_(std::move(screen)) {}

// While the session is ending nothing is offered, though the file stays as it is.
std::optional<ScreenDraft> SessionDraft::kept() const {
    if (RKSHttpRequestClient::isSessionEnding()) {
        return std::nullopt;
    }
    return ScreenDraftFile::ofSignedIn(screen_).read();
}

SessionDraft::Send SessionDraft::send(const ScreenDraft& draft) const {
    const ScreenDraftFile file = ScreenDraftFile::ofSignedIn(screen_);
    file.keep(draft);
    return Send(file, draft, RKSHttpRequestClient::sessionNow());
}

void SessionDraft::forget() const {
    ScreenDraftFile::ofSignedIn(screen_).forget();
}

bool SessionDraft::answerLost(const ScreenDraft& draft) {
    return draft.fields.value(kAnswerLostField).toBool();
}

ScreenDraft SessionDraft::withAnswerLost(ScreenDraft draft) {
    draft.fields.insert(kAnswerLostField, true);
    return draft;
}

void SessionDraft::keepWhileOpen(QObject* screen, std::function<std::optional<ScreenDraft>()> typedNow) const {
    holdOpen(screen, [name = screen_, shown = shown_, typedNow = std::move(typedNow)] {
        const std::optional<ScreenDraft> typed = typedNow();
        if (!typed || typed->sameAs(*shown)) {
            return false;
        }
        // Looked up when the hook runs, so the file belongs to whoever is signed in then.
        const ScreenDraftFile file = ScreenDraftFile::ofSignedIn(name);
        // Kept already by its send, with what the send keeps beside the input (the mark of an
        // answer lost among it): left as it is.
        if (const std::optional<ScreenDraft> now = file.read(); now && holdsInput(*now, *typed)) {
            // Counts as kept, so the user is still told.
            return true;
        }
        return file.keep(*typed);
    });
}

void SessionDraft::holdOpen(QObject* screen, std::function<bool()> keep) {
    OpenScreens::shared().add({screen, std::move(keep)});
}

void SessionDraft::keepOpenScreens(bool tell) {
    if (UserInfo::signedInUserId() == 0) {
        return;
    }
    bool keptAny = false;
    for (const OpenScreens::Entry& entry : OpenScreens::shared().live()) {
        // An earlier hook may have closed this screen since the copy was taken, so its pointer is
        // checked again.
        if (entry.screen && entry.keep && entry.keep()) {
            keptAny = true;
        }
    }
    if (keptAny && tell) {
        tellKept();
    }
}

void SessionDraft::tellKept(const QString& message) {
    NotificationCenter::defaultCenter().post(kInputKeptNotification, message);
}

SessionDraft::Send::Send(ScreenDraftFile file, ScreenDraft draft, RKSHttpRequestClient::Session session)
    : file_(std::move(file)), draft_(std::move(draft)), session_(std::move(session)) {}

// The handler captures copies, so it may outlive this Send.
RKSHttpRequestBase::MessageFailure SessionDraft::Send::failure(RKSHttpRequestBase::MessageFailure shown) const {
    return [file = file_, draft = draft_, session = session_, shown = std::move(shown)](const QString& message) {
        const std::optional<qint64> refusal = RKSHttpRequestClient::refusalBeingDelivered();
        // With no refusal the optional is empty and this is false. The draft stays on file here,
        // and `shown` is not called.
        if (refusal == MResponseObj::kSessionNoLongerValid) {
            // Once someone signed in after it, the sender hears of it at their own next sign-in.
            if (RKSHttpRequestClient::sessionNow().signIn == session.signIn) {
                tellKept();
            }
            return;
        }
        if (refusal) {
            // Refused for another reason: the draft goes, unless the file has since come to hold a
            // different one.
            file.forgetIfHolds(draft);
        } else if (const std::optional<ScreenDraft> now = file.read(); now && now->sameAs(draft)) {
            // No refusal came, so whether the server acted is unknown; the mark records that,
            // unless the file has changed since the send.
            file.keep(withAnswerLost(draft));
        }
        if (shown) {
            shown(message);
        }
    };
}
