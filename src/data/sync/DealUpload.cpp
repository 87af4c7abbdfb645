#include "data/sync/DealUpload.h"

#include "customers/CustomerBookEntity.h"
#include "data/net/RKSHttpRequestDeal.h"
#include "data/store/CustomerBookDB.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/store/KeptDealDB.h"
#include "data/sync/DealHistoryLookup.h"
#include "data/sync/UploadFailure.h"
#include "data/sync/UploadSession.h"
#include "platform/foundation/Guarded.h"

#include <memory>

const QString DealUpload::kRecordedMessage = QStringLiteral("上传成功");
const QString DealUpload::kSessionEndedMessage = QStringLiteral("成交未上传，请重新登录后再提交");
const QString DealUpload::kUnconfirmedMessage = QStringLiteral("未能确认成交是否已记录，请稍后再试");
const QString DealUpload::kNotKeptMessage = QStringLiteral("成交未能保存，请稍后再试");

namespace {

using Result = DealUpload::Result;
using Outcome = DealUpload::Outcome;

// One send, from the first read of the file to the last write of its answer. The steps hold the
// salesperson's file as it was when the send began: once it is closed (a sign-out), what they
// would write is refused and the file keeps the deal as it was before.
struct Send {
    qint64 sid = 0;
    KeptDeal deal;
    std::shared_ptr<KeptDealDB> file;
    std::function<void(Result)> done;

    // Writes the deal with the mark it is to keep, then reports.
    void keepThenReport(std::optional<qint64> countBefore, Outcome outcome, const QString& message) {
        KeptDeal kept = deal;
        kept.countBefore = countBefore;
        file->keep(kept, nullptr, [done = done, outcome, message](qint64 id) { done({outcome, message, id}); });
    }

    void forgetThenReport(qint64 id, Outcome outcome, const QString& message) {
        file->forget(id, nullptr, [done = done, outcome, message](bool) { done({outcome, message, 0}); });
    }
};

void post(const std::shared_ptr<Send>& send, qint64 id) {
    const KeptDeal& deal = send->deal;
    RKSHttpRequestDeal::postClinchDealWithSid(
        send->sid, 0, 0, deal.customerPhone, deal.vin, deal.photo, deal.dealDate, deal.brandid, deal.brandname,
        deal.seriesid, deal.seriesname, deal.specid, deal.specname,
        [send, id](const QString& message) { send->forgetThenReport(id, Outcome::Recorded, message); },
        [send, id](const QString& message, qint64 code, RKSHttpRequestErrorType type) {
            const UploadFailure failure = UploadFailure::of(type, code);
            send->deal.id = id;
            if (failure.isSessionRefused()) {
                send->keepThenReport(std::nullopt, Outcome::SessionEnded, DealUpload::kSessionEndedMessage);
            } else if (failure.isRecordRefused()) {
                send->forgetThenReport(id, Outcome::NotRecorded, message);
            } else if (failure.leftNoCopy()) {
                send->keepThenReport(std::nullopt, Outcome::NotRecorded, message);
            } else {
                // The server may have stored it: the mark kept before the send stays.
                send->done({Outcome::NotRecorded, message, id});
            }
        });
}

// The history is read: the deal is found stored, or goes with the count just read.
void afterReading(const std::shared_ptr<Send>& send, std::optional<qint64> countBefore,
                  const DealHistoryLookup::Reading& reading) {
    if (reading.failure) {
        if (reading.failure->isSessionRefused() || !UploadSession::admits(send->sid)) {
            send->keepThenReport(countBefore, Outcome::SessionEnded, DealUpload::kSessionEndedMessage);
        } else if (countBefore) {
            send->keepThenReport(countBefore, Outcome::Unconfirmed, DealUpload::kUnconfirmedMessage);
        } else {
            send->keepThenReport(std::nullopt, Outcome::NotRecorded, reading.message);
        }
        return;
    }
    if (reading.found) {
        send->forgetThenReport(send->deal.id, Outcome::Recorded, DealUpload::kRecordedMessage);
        return;
    }
    KeptDeal marked = send->deal;
    marked.countBefore = reading.count;
    send->file->keep(marked, nullptr, [send](qint64 id) {
        if (id == 0) {
            send->done({Outcome::NotRecorded, DealUpload::kNotKeptMessage, send->deal.id});
            return;
        }
        send->deal.id = id;
        // The session may have ended while the deal was being kept: nothing goes under none.
        if (!UploadSession::admits(send->sid)) {
            send->keepThenReport(std::nullopt, Outcome::SessionEnded, DealUpload::kSessionEndedMessage);
            return;
        }
        post(send, id);
    });
}

// The names the server's history may show the customer under: the form's, and the customer
// book's for the phone (the form shows an alias where the customer has one).
void namesOf(const KeptDeal& sent, std::function<void(QStringList)> done) {
    const std::shared_ptr<CustomerBookDB> book = DBHelperCustomerBook::sharedInstance()->customerBookDB();
    if (!book) {
        done({sent.customerName});
        return;
    }
    book->customerForPhone(sent.customerPhone, nullptr,
                           [name = sent.customerName, done](const CustomerBookDB::Customer& customer) {
                               QStringList names{name};
                               if (customer && !customer->name.isEmpty()) {
                                   names.append(customer->name);
                               }
                               done(names);
                           });
}

} // namespace

void DealUpload::send(qint64 sid, const KeptDeal& deal, QObject* context, std::function<void(Result)> done) {
    auto send = std::make_shared<Send>();
    send->sid = sid;
    send->deal = deal;
    send->file = DBHelper::sharedInstance()->keptDealDB();
    send->done = [report = guarded(context, std::move(done))](const Result& result) mutable { report(result); };
    // What the file says of the deal's last send: whether it may be stored, and as what.
    send->file->dealWithId(deal.id, nullptr, [send](const KeptDealDB::MaybeDeal& kept) {
        const std::optional<qint64> countBefore = kept ? kept->countBefore : std::nullopt;
        if (!kept) {
            send->deal.id = 0;
        }
        // Nothing goes under a refused session, nor under another's or none.
        if (!UploadSession::admits(send->sid)) {
            send->keepThenReport(countBefore, Outcome::SessionEnded, DealUpload::kSessionEndedMessage);
            return;
        }
        if (!countBefore) {
            DealHistoryLookup::read(send->sid, std::nullopt, send->deal, {},
                                    [send](const DealHistoryLookup::Reading& reading) {
                                        afterReading(send, std::nullopt, reading);
                                    });
            return;
        }
        const KeptDeal sent = *kept;
        namesOf(sent, [send, sent, countBefore](const QStringList& names) {
            DealHistoryLookup::read(send->sid, countBefore, sent, names,
                                    [send, countBefore](const DealHistoryLookup::Reading& reading) {
                                        afterReading(send, countBefore, reading);
                                    });
        });
    });
}

void DealUpload::lastKept(QObject* context, std::function<void(std::optional<KeptDeal>)> done) {
    DBHelper::sharedInstance()->keptDealDB()->newest(context, std::move(done));
}
