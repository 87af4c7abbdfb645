/*
 * Turns each customer operation into one request: it fills the parameter map, picks the client
 * that carries it, and wraps the caller's callbacks so a reply arrives as typed records or as the
 * server's message. Reads are GETs through app(), changes are POSTs through push(), and no state
 * is kept between calls. The deal detail and the two configuration calls look up the signed-in
 * user first and send nothing without one; the others trust the id their caller passes.
 */
#include "data/net/RKSHttpRequestCustomer.h"

#include "data/net/AppInfo.h"
#include "data/net/RKSHttpRequestErrorCode.h"

namespace {

// Shared by getAppConf and setAppConf, so the flag that is written is the one that is read back.
const QString kEvaluationProtocolKey = QStringLiteral("evaluprotocol");

// Leaves the key out altogether instead of sending it blank. A null string counts as empty, while
// one made of spaces does not and is sent.
void insertWhenNotEmpty(QVariantMap& parameters, const QString& key, const QString& value) {
    if (!value.isEmpty()) {
        parameters.insert(key, value);
    }
}

} // namespace

void RKSHttpRequestCustomer::getDetailWithSid(qint64 sid, qint64 cid, DetailSuccess success,
                                              MessageFailure failure) {
    // `failure` is copied into both callbacks because either stage can fail: the request itself,
    // or the mapping of a reply that did arrive. Moving it into the first would leave the second
    // without a callback.
    app()->getPath("getclientinfocps", {{"sid", sid}, {"cid", cid}, {"TIMEOUT", 120}},
                   firstRecord<CustomerDetailEntity>(std::move(success), failure), messageOnly(failure));
}

void RKSHttpRequestCustomer::getDetailWithSidAndCode(qint64 sid, qint64 cid, DetailSuccess success,
                                                     CodeFailure failure) {
    // The mapping step reports only a message, so this adapter supplies the code and type that the
    // caller's callback also expects. A reply without a customer thus arrives as (message,
    // MappingFailed, UnusableReply).
    MessageFailure unmapped = [failure](const QString& message) {
        if (failure)
            failure(message, RKSHttpRequestErrorCode::MappingFailed, RKSHttpRequestErrorType::UnusableReply);
    };
    app()->getPath("getclientinfocps", {{"sid", sid}, {"cid", cid}, {"TIMEOUT", 120}},
                   firstRecordMappedInBackground<CustomerDetailEntity>(std::move(success), std::move(unmapped)),
                   [failure](RKSHttpRequestErrorType type, qint64 code, const QString& message) {
                       // The request client reports (type, code, message) and the caller takes
                       // (message, code, type), so the order is turned round here.
                       if (failure)
                           failure(message, code, type);
                   },
                   ZRHttpClient::Parsing::InBackground);
}

void RKSHttpRequestCustomer::postCustomerInfoWithSid(qint64 sid, const CustomerDetailEntity& customer,
                                                     MessageSuccess success, MessageFailure failure) {
    // The server cannot tell an unset choice from one stored as 0, since both go out as 0. The
    // name and "customerphone" are sent even when empty, unlike the three contact fields added
    // below.
    QVariantMap parameters{
        {"sid", sid},
        {"cid", customer.cid},
        {"customername", customer.name},
        {"customersex", customer.sex.value_or(0)},
        {"customerphone", customer.phone},
        {"scarbuystate", customer.scarbuystate.value_or(0)},
        {"haslicence", customer.haslicence.value_or(0)},
        {"scarfondtype", customer.scarfondtype.value_or(0)},
        {"drivingyearstate", customer.drivingyearstate.value_or(0)},
        {"budget", customer.budget.value_or(0.0)},
    };
    insertWhenNotEmpty(parameters, "telphone", customer.telphone);
    insertWhenNotEmpty(parameters, "qq", customer.qq);
    insertWhenNotEmpty(parameters, "wechat", customer.wechat);
    push()->postPath("updateorinsertclientinfo?", parameters, serverMessage(std::move(success)),
                     messageOnly(failure));
}

void RKSHttpRequestCustomer::postRemoveClientWithSid(qint64 sid, qint64 cid, MessageSuccess success,
                                                     MessageFailure failure) {
    push()->postPath("removeclient?", {{"sid", sid}, {"cid", cid}}, serverMessage(std::move(success)),
                     messageOnly(failure));
}

void RKSHttpRequestCustomer::postForwardWithDid(qint64 did, qint64 sid, qint64 toSid, qint64 cid,
                                                MessageSuccess success, MessageFailure failure) {
    // All four ids are qint64, so the compiler does not catch two that are swapped; check any
    // change against the order did, sid, toSid, cid.
    push()->postPath("forwardclient?", {{"did", did}, {"sid", sid}, {"tosid", toSid}, {"cid", cid}},
                     serverMessage(std::move(success)), messageOnly(failure));
}

void RKSHttpRequestCustomer::getSalesListWithSid(qint64 sid, qint64 salesManscope, qint64 pageIndex,
                                                 qint64 pageSize, SalesSuccess success,
                                                 MessageFailure failure) {
    const QVariantMap parameters{
        {"sid", sid}, {"scope", salesManscope}, {"pageindex", pageIndex}, {"pagesize", pageSize}};
    app()->getPath(
        "getlist", parameters,
        withRecords<SalesData>(
            [success = std::move(success)](const QList<SalesData>& sales, const MResponseObj& response) {
                // The paging values come from the same reply as the records, so the index handed
                // on is the one the server reports, not the one that was asked for.
                const Paging counts = paging(response);
                if (success)
                    success(sales, counts.pageCount, counts.pageIndex);
            },
            failure),
        messageOnly(failure));
}

void RKSHttpRequestCustomer::getClientAnalyseDataWithsId(qint64 sId, qint64 cId, qint64,
                                                         AnalyseSuccess success, MessageFailure failure) {
    // The rows become the first member of MAnalyseData; the second is initialised from empty
    // braces, so it carries nothing from this reply.
    app()->getPath("getclientanalysedata", {{"sid", sId}, {"cid", cId}},
                   recordList<MClientAnalyseData>(
                       [success = std::move(success)](const QList<MClientAnalyseData>& rows) {
                           if (success)
                               success(MAnalyseData{rows, {}});
                       },
                       failure),
                   messageOnly(failure));
}

void RKSHttpRequestCustomer::getDealSuccessDetailWithID(qint64 contactId, DealSuccess success,
                                                        MessageFailure failure) {
    // Without an id this method returns without calling either callback itself, so whatever the
    // caller hears then comes from signedInUserId, which is why it is given `failure`.
    const std::optional<qint64> sid = signedInUserId(failure);
    if (!sid) {
        return;
    }
    app()->getPath("getdealinfo", {{"sid", *sid}, {"contactid", contactId}},
                   firstRecord<DealSuccessData>(std::move(success), failure), messageOnly(failure));
}

// Builds a new map on each call, so getAppConf can add "key" and setAppConf can add "list" without
// one affecting the other.
QVariantMap RKSHttpRequestCustomer::appConfParameters(qint64 sid) {
    return {{"sid", sid}, {"apptype", "rks"}, {"appversion", AppInfo::AppVersion()}, {"devicetype", "ios"}};
}

void RKSHttpRequestCustomer::getAppConf(AppConfSuccess success, MessageFailure failure) {
    const std::optional<qint64> sid = signedInUserId(failure);
    if (!sid) {
        return;
    }
    QVariantMap parameters = appConfParameters(*sid);
    parameters.insert("key", kEvaluationProtocolKey);
    app()->getPath("getappconf", parameters,
                   recordList<ForcastLevelAgreementData>(std::move(success), failure), messageOnly(failure));
}

void RKSHttpRequestCustomer::setAppConf(MessageSuccess success, MessageFailure failure) {
    const std::optional<qint64> sid = signedInUserId(failure);
    if (!sid) {
        return;
    }
    QVariantMap parameters = appConfParameters(*sid);
    // Reading names the key at the top level, but writing nests it in a list of key and value
    // pairs, here with the one entry evaluprotocol = "1". The value is a string, not a number.
    parameters.insert("list", QVariantList{QVariantMap{{"key", kEvaluationProtocolKey}, {"value", "1"}}});
    push()->postPath("setappconf?", parameters, serverMessage(std::move(success)), messageOnly(failure));
}
