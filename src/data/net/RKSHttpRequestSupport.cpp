/*
 * Gives the API call groups their shared sign-in check and the readers for a reply's counts, code
 * and message.
 */
#include "data/net/RKSHttpRequestSupport.h"

#include "data/net/UserInfo.h"

const QString RKSHttpRequestSupport::kNotLoginMessage = QStringLiteral("Not Login.");

std::optional<qint64> RKSHttpRequestSupport::signedInUserId(const MessageFailure& failure) {
    const std::optional<MUserInfo> user = UserInfo::User();
    // A user record without an id counts as not signed in, just like no record.
    if (!user || !user->userId) {
        if (failure)
            failure(kNotLoginMessage);
        return std::nullopt;
    }
    return user->userId;
}

RKSHttpRequestSupport::Paging RKSHttpRequestSupport::paging(const MResponseObj& response) {
    if (!response.result) {
        return {};
    }
    // Each count falls back on its own: a reply with only a row count of 40 gives {40, 0, 0}.
    return {response.result->rowCount.value_or(0), response.result->pageCount.value_or(0),
            response.result->pageIndex.value_or(0)};
}

RKSHttpRequestClient::Success RKSHttpRequestSupport::codeAndMessage(CodeSuccess success) {
    return [success = std::move(success)](const MResponseObj& response) {
        if (success)
            success(response.returnCode.value_or(0), response.message);
    };
}
