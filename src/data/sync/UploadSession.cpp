/*
 * Admits an upload only while its salesperson is signed in with a token that is neither empty nor
 * refused.
 */
#include "data/sync/UploadSession.h"

#include "data/net/RKSHttpRequestClient.h"
#include "data/net/UserDefaultOperation.h"
#include "data/net/UserInfo.h"

bool UploadSession::admits(qint64 userId) {
    const QString now = UserDefaultOperation::sessionToken();
    return userId > 0 && UserInfo::signedInUserId() == userId && !now.isEmpty() &&
           !RKSHttpRequestClient::isSessionRefused(now);
}
