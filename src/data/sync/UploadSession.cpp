#include "data/sync/UploadSession.h"

#include "data/net/UserDefaultOperation.h"
#include "data/net/UserInfo.h"

namespace {

// Only the last refused session can still be signed in: a sign-in gives a new token.
QString& refusedToken() {
    static QString token;
    return token;
}

} // namespace

QString UploadSession::token() {
    return UserDefaultOperation::sessionToken();
}

bool UploadSession::admits(qint64 userId) {
    const QString now = token();
    return userId > 0 && UserInfo::signedInUserId() == userId && !now.isEmpty() && now != refusedToken();
}

void UploadSession::refuse(const QString& token) {
    if (!token.isEmpty())
        refusedToken() = token;
}
