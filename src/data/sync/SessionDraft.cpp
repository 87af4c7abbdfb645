#include "data/sync/SessionDraft.h"

#include "data/net/RKSHttpRequestClient.h"
#include "data/net/UserDefaultOperation.h"
#include "data/net/UserInfo.h"
#include "data/store/ScreenDraftFile.h"

const QString SessionDraft::kKeptMessage = QStringLiteral("登录已失效，未能提交；重新登录后可继续");

SessionDraft::SessionDraft(QString screen) : screen_(std::move(screen)) {}

std::optional<ScreenDraft> SessionDraft::kept() const {
    const qint64 sid = UserInfo::signedInUserId();
    return sid == 0 ? std::nullopt : ScreenDraftFile::read(sid, screen_);
}

RKSHttpRequestBase::MessageFailure SessionDraft::failure(ScreenDraft draft,
                                                         RKSHttpRequestBase::MessageFailure shown) const {
    return [screen = screen_, draft = std::move(draft), shown = std::move(shown),
            sid = UserInfo::signedInUserId(),
            token = UserDefaultOperation::sessionToken()](const QString& message) {
        // The draft goes to the folder of the salesperson signed in now: only while that is
        // still the one who sent it.
        const bool kept = sid != 0 && RKSHttpRequestClient::isSessionRefused(token) &&
                          UserInfo::signedInUserId() == sid && ScreenDraftFile::keep(sid, screen, draft);
        if (shown) {
            shown(kept ? kKeptMessage : message);
        }
    };
}

void SessionDraft::forget() const {
    if (const qint64 sid = UserInfo::signedInUserId(); sid != 0) {
        ScreenDraftFile::forget(sid, screen_);
    }
}
