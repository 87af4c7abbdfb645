#pragma once

#include "data/net/RKSHttpRequestSupport.h"
#include "deals/DealHistoryEntity.h"
#include "deals/DealSuccessData.h"
#include "detail/DealEntity.h"
#include "deals/DianPuSimpleEntity.h"
#include "deals/FaPiaoSimpleEntity.h"

// API calls of the deal paperwork: purchase-code checks, the salesperson's stores, deal records
// with their bill photos, invoices, and the histories of both. Photos travel as Base64 JPEG
// text inside the JSON body. Reach them as RKSHttpRequest::...
class RKSHttpRequestDeal : public RKSHttpRequestSupport {
public:
    using StoresSuccess = std::function<void(const QList<DianPuSimpleEntity>& stores)>;
    // What a failure the caller must tell apart gets: the shown message, the request client's
    // code and the failure's type (the server's refusal, or a request whose fate is unknown).
    using CodeFailure = std::function<void(const QString& message, qint64 code, RKSHttpRequestErrorType type)>;

    // Checks a buyer's purchase code at one of the salesperson's stores.
    static void verifyCodeForBuyingCarWithSid(qint64 sid, const QString& code, qint64 dealerid,
                                              CodeSuccess success, MessageFailure failure);
    // Has the server send the buyer's purchase code to `phone` again.
    static void getUserCodeByPhone(const QString& phone, qint64 userId, CodeSuccess success,
                                   MessageFailure failure);
    // Checks a purchase code read from a QR code; an accepted one posts
    // "kNotifycation_CodeVertifySuccess" before `success` runs, given or not.
    static void getUserCodeWithSid(qint64 sid, const QString& code, CodeSuccess success,
                                   MessageFailure failure);
    // Checks a scanned QR text for a dealer; the user id travels as "userId".
    static void getTwoDemensionalCodeWithSid(qint64 sid, qint64 did, const QString& qrtext,
                                             CodeSuccess success, MessageFailure failure);
    static void getCompanyListWithSid(qint64 sid, StoresSuccess success, MessageFailure failure);
    static void getDealHistoryWithSid(qint64 sid, qint64 pageSize, qint64 pageIndex,
                                      PageSuccess<DealHistoryEntity> success, MessageFailure failure);
    static void getDealHistoryWithSid(qint64 sid, qint64 pageSize, qint64 pageIndex,
                                      PageSuccess<DealHistoryEntity> success, CodeFailure failure);
    static void getFaPiaoListWithSid(qint64 sid, qint64 pageSize, qint64 pageIndex,
                                     PageSuccess<FaPiaoSimpleEntity> success, MessageFailure failure);
    // Creates a deal (`keyId` and `traceid` 0) or changes one, waiting up to 600 s. An empty
    // `fileStream` sends no "filestream"; `dealdate` is "yyyy-MM-dd" and goes as "dealtime".
    static void postClinchDealWithSid(qint64 sid, qint64 keyId, qint64 traceid, const QString& customerphone,
                                      const QString& vin, const QString& fileStream, const QString& dealdate,
                                      qint64 brandid, const QString& brandname, qint64 seriesid,
                                      const QString& seriesname, qint64 specid, const QString& specname,
                                      MessageSuccess success, MessageFailure failure);
    static void postClinchDealWithSid(qint64 sid, qint64 keyId, qint64 traceid, const QString& customerphone,
                                      const QString& vin, const QString& fileStream, const QString& dealdate,
                                      qint64 brandid, const QString& brandname, qint64 seriesid,
                                      const QString& seriesname, qint64 specid, const QString& specname,
                                      MessageSuccess success, CodeFailure failure);
    // The deals the server lists for customer `cid` of salesperson `sid` (the customer's data,
    // "turnoverdetail": each deal's id and upload time); nothing when the server keeps no such
    // customer. The customer's whole data is mapped on the background pool. Sent through
    // `client`: the deal look-up reads through clients of its own.
    using CustomerDealsSuccess = std::function<void(const std::optional<QList<DealEntity>>& deals)>;
    static void getCustomerDealsWithSid(RKSHttpRequestClient* client, qint64 sid, qint64 cid,
                                        CustomerDealsSuccess success, CodeFailure failure);
    // The deal record `contactId` of salesperson `sid`, as the deal edit reads it (VIN, model,
    // date, photo address); nothing when the server has no such deal of theirs. Sent through
    // `client`, as the customer's deals are.
    using DealRecordSuccess = std::function<void(const std::optional<DealSuccessData>& deal)>;
    static void getDealRecordWithSid(RKSHttpRequestClient* client, qint64 sid, qint64 contactId,
                                     DealRecordSuccess success, CodeFailure failure);
    // Uploads a purchase invoice: the VIN (`invoice`), the purchase code and the photo.
    static void postFaPiaoWithSid(qint64 sid, qint64 did, const QString& invoice, const QString& clientCode,
                                  const QString& fileStream, MessageSuccess success, MessageFailure failure);
};
