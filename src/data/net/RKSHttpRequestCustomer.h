#pragma once

#include "customers/SalesData.h"
#include "data/net/RKSHttpRequestSupport.h"
#include "deals/DealSuccessData.h"
#include "detail/CustomerDetailEntity.h"
#include "detail/ForcastLevelAgreementData.h"
#include "detail/MAnalyseData.h"

// API calls about one customer: the detail, the profile, removing and forwarding, the
// colleagues to forward to, the evaluation, a recorded deal, and the evaluation terms flag.
// Reach them as RKSHttpRequest::...
class RKSHttpRequestCustomer : public RKSHttpRequestSupport {
public:
    using DetailSuccess = std::function<void(const CustomerDetailEntity& customer)>;
    using SalesSuccess =
        std::function<void(const QList<SalesData>& sales, qint64 pageCount, qint64 pageIndex)>;
    using AnalyseSuccess = std::function<void(const MAnalyseData& analyse)>;
    using DealSuccess = std::function<void(const DealSuccessData& deal)>;
    using AppConfSuccess = std::function<void(const QList<ForcastLevelAgreementData>& pairs)>;

    using CodeFailure = std::function<void(const QString& message, qint64 code, RKSHttpRequestErrorType type)>;

    // Waits up to 120 s. A reply without a customer fails with the system-error text.
    static void getDetailWithSid(qint64 sid, qint64 cid, DetailSuccess success, MessageFailure failure);
    // The same request for a caller that must tell an unreachable server from a refusal:
    // failure also gets the request client's code and the failure's type (the mapping-failure
    // code of an unusable reply for a reply without a customer). Its reply is parsed and mapped
    // on the background pool: the upload worker reads a customer's whole timeline with it, and
    // thousands of records would hold the window.
    static void getDetailWithSidAndCode(qint64 sid, qint64 cid, DetailSuccess success, CodeFailure failure);
    // Sends the profile: "telphone", "qq" and "wechat" only when not empty; a choice code or
    // sex the record lacks goes as 0, a missing budget as 0.
    static void postCustomerInfoWithSid(qint64 sid, const CustomerDetailEntity& customer,
                                        MessageSuccess success, MessageFailure failure);
    static void postRemoveClientWithSid(qint64 sid, qint64 cid, MessageSuccess success,
                                        MessageFailure failure);
    // Hands customer `cid` of salesperson `sid` (dealer `did`) over to colleague `toSid`.
    static void postForwardWithDid(qint64 did, qint64 sid, qint64 toSid, qint64 cid, MessageSuccess success,
                                   MessageFailure failure);
    // The page counts are 0 when the reply lacks them.
    static void getSalesListWithSid(qint64 sid, qint64 salesManscope, qint64 pageIndex, qint64 pageSize,
                                    SalesSuccess success, MessageFailure failure);
    // The dealer id is not sent.
    static void getClientAnalyseDataWithsId(qint64 sId, qint64 cId, qint64 dId, AnalyseSuccess success,
                                            MessageFailure failure);
    // The deal record `contactId` of the customer's timeline, for the signed-in user. A reply
    // without a deal fails with the system-error text.
    static void getDealSuccessDetailWithID(qint64 contactId, DealSuccess success, MessageFailure failure);
    // The signed-in user's "evaluprotocol" configuration.
    static void getAppConf(AppConfSuccess success, MessageFailure failure);
    // Records that the signed-in user accepted the evaluation terms.
    static void setAppConf(MessageSuccess success, MessageFailure failure);

private:
    // The parameters both configuration calls send for the signed-in user `sid`.
    static QVariantMap appConfParameters(qint64 sid);
};
