/*
 * Sends the sync's requests: the customer download is a GET through the client the caller passes
 * in, while the contact report and the follow-up note are POSTs through the shared push client.
 * The download reports failures as a message only; the two uploads also pass on the code and error
 * type. Callbacks may be empty, so each is tested before it is called.
 */
#include "data/net/RKSHttpRequestSync.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcSync, "zelvaro.sync")

RKSHttpRequestClient* push() {
    // This class derives straight from the base, so the push() of RKSHttpRequestSupport is out of
    // its reach.
    return RKSHttpRequestClient::PushClient();
}

} // namespace

void RKSHttpRequestSync::getClientsByIncrementalUpdate(RKSHttpRequestClient* client, qint64 sid,
                                                       qint64 pageIndex, qint64 pageSize,
                                                       const QString& lastUpdateTime,
                                                       std::function<void(const MResult&)> success,
                                                       MessageFailure failure) {
    // `lastUpdateTime` is sent as given. The timeout of 120 travels in the same map as the
    // request's own fields.
    const QVariantMap parameters{
        {"sid", sid},
        {"pageindex", pageIndex},
        {"pagesize", pageSize},
        {"lastupdatetime", lastUpdateTime},
        {"TIMEOUT", kCustomerPageTimeoutSeconds},
    };
    client->getPath(
        "getclientsbyincrementalupdate", parameters,
        [success, failure](const MResponseObj& response) {
            // A page that holds no result cannot be told from an empty one: it is no page.
            if (!response.result) {
                if (failure)
                    failure(RKSHttpRequestClient::kSystemMessage);
                // Leaving here keeps the missing result from being dereferenced below.
                return;
            }
            if (success)
                success(*response.result);
        },
        messageOnly(failure));
}

void RKSHttpRequestSync::postHandleCustomerWithSid(qint64 sid, qint64 cid, qint64 interval,
                                                   qint64 contactType, MessageSuccess success,
                                                   CodeFailure failure) {
    const QVariantMap parameters{
        {"sid", sid}, {"cid", cid}, {"interval", interval}, {"contacttype", contactType}};
    push()->postPath(
        "handleorder?", parameters,
        [success](const MResponseObj& response) {
            // Logged before the test of `success`, so the outcome shows even when the caller
            // passed no callback.
            qCInfo(lcSync) << "回传成功";
            if (success)
                success(response.message);
        },
        [failure](RKSHttpRequestErrorType type, qint64 code, const QString& message) {
            qCInfo(lcSync) << "回传失败";
            // The client reports type, code, message; CodeFailure takes message, code, type. Keep
            // the swap when changing either signature.
            if (failure)
                failure(message, code, type);
        });
}

void RKSHttpRequestSync::updateTraceWithSid(
    qint64 sid, qint64 cid, qint64 markLevel, qint64 traceStates, const QString& content, qint64 traceID,
    qint64 interval, std::function<void(const std::optional<AddTraceDetailEntity>&)> success,
    CodeFailure failure) {
    const QVariantMap parameters{
        {"sid", sid},         {"cid", cid},         {"marklevel", markLevel}, {"tracestate", traceStates},
        {"content", content}, {"traceid", traceID}, {"interval", interval},
    };
    push()->postPath(
        "updatetracerecord?", parameters,
        [success](const MResponseObj& response) {
            const auto entry = response.firstListEntry();
            // A reply with no entry, or with one that does not map, still counts as success and
            // hands over nothing. This differs from firstRecordOrNone, which turns an entry that
            // does not map into a failure; here the caller learns that the request succeeded even
            // if the returned detail is unusable.
            if (success)
                success(entry ? AddTraceDetailEntity::fromJson(*entry) : std::nullopt);
        },
        [failure](RKSHttpRequestErrorType type, qint64 code, const QString& message) {
            if (failure)
                failure(message, code, type);
        });
}
