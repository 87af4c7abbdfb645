/*
 * Carries the requests around recorded deals: checking and resending customer codes, listing
 * stores, paging through deal history and invoices, reading one customer's deals or one deal
 * record, and posting a deal or an invoice. Reads go through app(), except the two that use a
 * client passed in by the caller, and posts go through push(). Some callers want only a message on
 * failure, others also the code and type; for the latter, `unmapped` covers replies that arrive
 * but do not map, and `coded` covers failures the request client reports.
 */
#include "data/net/RKSHttpRequestDeal.h"

#include "data/net/NetNotifications.h"
#include "data/net/RKSHttpRequestErrorCode.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

// A reply that does not map says nothing of the server's records.
RKSHttpRequestDeal::MessageFailure unmapped(RKSHttpRequestDeal::CodeFailure failure) {
    // Fixes the code and type, so the result fits where the mapping helpers expect a callback that
    // takes only a message.
    return [failure = std::move(failure)](const QString& message) {
        if (failure)
            failure(message, RKSHttpRequestErrorCode::MappingFailed, RKSHttpRequestErrorType::UnusableReply);
    };
}

// The deals a customer's data lists: none without the list; nothing where it does not map.
std::optional<QList<DealEntity>> dealsListed(const QJsonObject& customer) {
    // QJsonObject::value gives Undefined for a missing key, so a customer without the key and one
    // with an explicit null both count as having no deals.
    const QJsonValue list = customer.value(QStringLiteral("turnoverdetail"));
    if (list.isUndefined() || list.isNull()) {
        return QList<DealEntity>();
    }
    // A value of another kind, such as a string or an object, gives nullopt, as does an array that
    // fromJsonArray cannot map. Callers must keep that apart from the empty list returned above.
    return list.isArray() ? DealEntity::fromJsonArray(list.toArray()) : std::nullopt;
}

// Adapts the caller's callback to the request client's argument order and skips it when it is
// empty, since calling an empty std::function throws.
RKSHttpRequestClient::Failure coded(RKSHttpRequestDeal::CodeFailure failure) {
    return [failure = std::move(failure)](RKSHttpRequestErrorType type, qint64 code, const QString& message) {
        if (failure)
            failure(message, code, type);
    };
}

} // namespace

void RKSHttpRequestDeal::verifyCodeForBuyingCarWithSid(qint64 sid, const QString& code, qint64 dealerid,
                                                       CodeSuccess success, MessageFailure failure) {
    app()->getPath("verifyclientcodecps", {{"sid", sid}, {"code", code}, {"dealerid", dealerid}},
                   codeAndMessage(std::move(success)), messageOnly(failure));
}

void RKSHttpRequestDeal::getUserCodeByPhone(const QString& phone, qint64 userId, CodeSuccess success,
                                            MessageFailure failure) {
    // The user's id travels under "sid" here, as in the other code checks apart from checkqrcode.
    app()->getPath("resendclientcodecps", {{"sid", userId}, {"phone", phone}},
                   codeAndMessage(std::move(success)), messageOnly(failure));
}

void RKSHttpRequestDeal::getUserCodeWithSid(qint64 sid, const QString& code, CodeSuccess success,
                                            MessageFailure failure) {
    // The init-capture wraps the caller's callback before the request starts, so `success` inside
    // the lambda is the version that takes the whole response.
    app()->getPath(
        "verifyclientcode", {{"sid", sid}, {"code", code}},
        [success = codeAndMessage(std::move(success))](const MResponseObj& response) {
            // Posted before the caller's callback runs, and only on the success path; a refused
            // code posts nothing.
            NotificationCenter::defaultCenter().post(kCodeVertifySuccessNotification);
            success(response);
        },
        messageOnly(failure));
}

void RKSHttpRequestDeal::getTwoDemensionalCodeWithSid(qint64 sid, qint64 did, const QString& qrtext,
                                                      CodeSuccess success, MessageFailure failure) {
    // Parameter names differ between endpoints: the salesperson goes as "userId" and the dealer as
    // "did" here, but as "sid" and "dealerid" in verifyclientcodecps.
    app()->getPath("checkqrcode", {{"userId", sid}, {"did", did}, {"qrtext", qrtext}},
                   codeAndMessage(std::move(success)), messageOnly(failure));
}

void RKSHttpRequestDeal::getCompanyListWithSid(qint64 sid, StoresSuccess success, MessageFailure failure) {
    app()->getPath("getdealerslist", {{"sid", sid}},
                   recordList<DianPuSimpleEntity>(std::move(success), failure), messageOnly(failure));
}

void RKSHttpRequestDeal::getDealHistoryWithSid(qint64 sid, qint64 pageSize, qint64 pageIndex,
                                               PageSuccess<DealHistoryEntity> success,
                                               MessageFailure failure) {
    // The page size comes before the page index in this signature, the reverse of
    // getSalesListWithSid. Both are qint64, so swapped arguments still compile.
    app()->getPath("gettransactionhistory", {{"sid", sid}, {"pageindex", pageIndex}, {"pagesize", pageSize}},
                   pagedList<DealHistoryEntity>(std::move(success), failure), messageOnly(failure));
}

void RKSHttpRequestDeal::getDealHistoryWithSid(qint64 sid, qint64 pageSize, qint64 pageIndex,
                                               PageSuccess<DealHistoryEntity> success, CodeFailure failure) {
    app()->getPath("gettransactionhistory", {{"sid", sid}, {"pageindex", pageIndex}, {"pagesize", pageSize}},
                   pagedList<DealHistoryEntity>(std::move(success),
                                                [failure](const QString& message) {
                                                    // A page that does not map is reported as
                                                    // UnusableReply, so callers should look at the type
                                                    // as well as the code to tell it from a refusal by
                                                    // the server.
                                                    if (failure)
                                                        failure(message, 1, RKSHttpRequestErrorType::UnusableReply);
                                                }),
                   coded(failure));
}

void RKSHttpRequestDeal::getCustomerDealsWithSid(RKSHttpRequestClient* client, qint64 sid, qint64 cid,
                                                 CustomerDealsSuccess success, CodeFailure failure) {
    // Made from a copy because `failure` is needed again below for failures of the request itself.
    const MessageFailure notMapped = unmapped(failure);
    // `client` is used without a null check, so the caller must pass a live one.
    client->getPath(
        "getclientinfocps", {{"sid", sid}, {"cid", cid}, {"TIMEOUT", 120}},
        [success = std::move(success), notMapped](const MResponseObj& response) {
            // The first list entry is taken out here, before the job is queued, and the job owns
            // that copy. It therefore never reads `response`, which is only a reference passed to
            // this callback.
            Dispatch::background([success, notMapped, customer = response.firstListEntry()] {
                const std::optional<QList<DealEntity>> deals = customer ? dealsListed(*customer) : std::nullopt;
                // Tells two empty results apart. With no customer in the reply, `deals` is nullopt
                // but `mapped` is true, so success receives nullopt. With a customer whose list
                // does not map, `deals` is also nullopt but `mapped` is false, so the failure
                // runs. A customer without the list gives an empty list and success.
                const bool mapped = !customer || deals;
                // Returns to the main thread because callers expect their callbacks there, while
                // the mapping above ran on the background pool.
                Dispatch::main([success, notMapped, deals, mapped] {
                    if (!mapped) {
                        if (notMapped)
                            notMapped(RKSHttpRequestClient::kSystemMessage);
                    } else if (success) {
                        success(deals);
                    }
                });
            });
        },
        coded(failure), ZRHttpClient::Parsing::InBackground);
}

void RKSHttpRequestDeal::getDealRecordWithSid(RKSHttpRequestClient* client, qint64 sid, qint64 contactId,
                                              DealRecordSuccess success, CodeFailure failure) {
    // Asks the same endpoint as getDealSuccessDetailWithID, but with the caller's own client and
    // salesperson id instead of the signed-in user's, and it also passes on the code and type of a
    // failure.
    client->getPath("getdealinfo", {{"sid", sid}, {"contactid", contactId}},
                    firstRecordOrNone<DealSuccessData>(std::move(success), unmapped(failure)),
                    coded(failure));
}

void RKSHttpRequestDeal::getFaPiaoListWithSid(qint64 sid, qint64 pageSize, qint64 pageIndex,
                                              PageSuccess<FaPiaoSimpleEntity> success,
                                              MessageFailure failure) {
    app()->getPath("getinvoicestatisticsinfo",
                   {{"sid", sid}, {"pageindex", pageIndex}, {"pagesize", pageSize}},
                   pagedList<FaPiaoSimpleEntity>(std::move(success), failure), messageOnly(failure));
}

void RKSHttpRequestDeal::postClinchDealWithSid(qint64 sid, qint64 keyId, qint64 traceid,
                                               const QString& customerphone, const QString& vin,
                                               const QString& fileStream, const QString& dealdate,
                                               qint64 brandid, const QString& brandname, qint64 seriesid,
                                               const QString& seriesname, qint64 specid,
                                               const QString& specname, MessageSuccess success,
                                               MessageFailure failure) {
    // Forwards to the overload below and drops the code and type. The three-argument lambda is
    // what selects that overload: it cannot convert to a callback that takes only a message, so
    // this call does not recurse into itself.
    postClinchDealWithSid(sid, keyId, traceid, customerphone, vin, fileStream, dealdate, brandid, brandname,
                          seriesid, seriesname, specid, specname, std::move(success),
                          [failure](const QString& message, qint64, RKSHttpRequestErrorType) {
                              if (failure)
                                  failure(message);
                          });
}

void RKSHttpRequestDeal::postClinchDealWithSid(qint64 sid, qint64 keyId, qint64 traceid,
                                               const QString& customerphone, const QString& vin,
                                               const QString& fileStream, const QString& dealdate,
                                               qint64 brandid, const QString& brandname, qint64 seriesid,
                                               const QString& seriesname, qint64 specid,
                                               const QString& specname, MessageSuccess success,
                                               CodeFailure failure) {
    // Several parameters go out under other names: `keyId` as "id" and `dealdate` as "dealtime".
    // The TIMEOUT entry is 600, five times the 120 used for reading a customer's details.
    QVariantMap parameters{
        {"sid", sid},           {"id", keyId},
        {"traceid", traceid},   {"customerphone", customerphone},
        {"vin", vin},           {"dealtime", dealdate},
        {"brandid", brandid},   {"brandname", brandname},
        {"seriesid", seriesid}, {"seriesname", seriesname},
        {"specid", specid},     {"specname", specname},
        {"TIMEOUT", 600},
    };
    // Without a file the key is absent, not blank, so a deal can be posted with no attachment.
    if (!fileStream.isEmpty()) {
        parameters.insert("filestream", fileStream);
    }
    // This is the last use of `failure`, so it can be moved instead of copied.
    push()->postPath("updateorinserttracerecord?", parameters, serverMessage(std::move(success)),
                     coded(std::move(failure)));
}

void RKSHttpRequestDeal::postFaPiaoWithSid(qint64 sid, qint64 did, const QString& invoice,
                                           const QString& clientCode, const QString& fileStream,
                                           MessageSuccess success, MessageFailure failure) {
    // `invoice` is sent as "vin" and `did` as "dealerid". Unlike the deal post above, "filestream"
    // is included even when it is empty, and no TIMEOUT entry is set.
    const QVariantMap parameters{{"sid", sid},
                                 {"dealerid", did},
                                 {"vin", invoice},
                                 {"clientcode", clientCode},
                                 {"filestream", fileStream}};
    push()->postPath("uploadbuycarinvoice?", parameters, serverMessage(std::move(success)),
                     messageOnly(failure));
}
