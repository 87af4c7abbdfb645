#include "data/sync/DealUpload.h"

#include "customers/CustomerBookEntity.h"
#include "data/net/RKSHttpRequestDeal.h"
#include "data/net/ServerClock.h"
#include "data/store/CustomerBookDB.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/store/KeptDealDB.h"
#include "data/sync/DealHistoryLookup.h"
#include "data/sync/UploadFailure.h"
#include "data/sync/UploadSession.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <memory>

const QString DealUpload::kRecordedMessage = QStringLiteral("上传成功");
const QString DealUpload::kSessionEndedMessage = QStringLiteral("成交未上传，请重新登录后再提交");
const QString DealUpload::kUnconfirmedMessage = QStringLiteral("未能确认成交是否已记录，请稍后再试");
const QString DealUpload::kNotKeptMessage = QStringLiteral("成交未能保存，请稍后再试");
const QString DealUpload::kEarlierRecordedMessage =
    QStringLiteral("此前提交的成交已记录：%1，%2，%3，车架号%4。修改后的成交未上传，请核对后再次提交");
const QString DealUpload::kKeptDealLeftNotification = QStringLiteral("kNotification_KeptDealLeft");

namespace {

using Result = DealUpload::Result;
using Outcome = DealUpload::Outcome;

void announceLeft(qint64 id) {
    NotificationCenter::defaultCenter().post(DealUpload::kKeptDealLeftNotification, id);
}

// One send, from the first read of the file to the last write of its answer. The steps hold the
// salesperson's file as it was when the send began: once it is closed (a sign-out), what they
// would write is refused and the file keeps the deal as it was before.
struct Send {
    qint64 sid = 0;
    KeptDeal deal; // as the form shows it, with its row and the send of it that may be stored
    std::shared_ptr<KeptDealDB> file;
    std::function<void(Result)> done;

    // Writes the deal as never sent, then reports.
    void keepUnsentThenReport(Outcome outcome, const QString& message) {
        deal.sent.reset();
        file->keep(deal, nullptr, [done = done, outcome, message](qint64 id) { done({outcome, message, id}); });
    }

    void forgetThenReport(Outcome outcome, const QString& message) {
        file->forget(deal.id, nullptr, [done = done, outcome, message, id = deal.id](bool) {
            announceLeft(id);
            done({outcome, message, 0});
        });
    }

    void report(Outcome outcome, const QString& message) { done({outcome, message, deal.id}); }

    // The history or the send met the end of the session, or it ended meanwhile.
    bool sessionEnded(const std::optional<UploadFailure>& failure) const {
        return (failure && failure->isSessionRefused()) || !UploadSession::admits(sid);
    }
};

void post(const std::shared_ptr<Send>& send) {
    const KeptDeal& deal = send->deal;
    RKSHttpRequestDeal::postClinchDealWithSid(
        send->sid, deal.dealId, deal.traceId, deal.customerPhone, deal.vin, deal.photo, deal.dealDate,
        deal.brandid, deal.brandname, deal.seriesid, deal.seriesname, deal.specid, deal.specname,
        [send](const QString& message) { send->forgetThenReport(Outcome::Recorded, message); },
        [send](const QString& message, qint64 code, RKSHttpRequestErrorType type) {
            const UploadFailure failure = UploadFailure::of(type, code);
            if (failure.isSessionRefused()) {
                send->keepUnsentThenReport(Outcome::SessionEnded, DealUpload::kSessionEndedMessage);
            } else if (failure.isRecordRefused()) {
                send->forgetThenReport(Outcome::NotRecorded, message);
            } else if (failure.leftNoCopy()) {
                send->keepUnsentThenReport(Outcome::NotRecorded, message);
            } else {
                // The server may have stored it: the mark kept before the send stays.
                send->report(Outcome::NotRecorded, message);
            }
        });
}

// Marks the deal as maybe stored by the send about to go (with the history's count and the
// server's clock as far as it is known), then sends it.
void markThenPost(const std::shared_ptr<Send>& send, qint64 countBefore) {
    SentDeal sent = send->deal.asSent(countBefore);
    const qint64 now = Clock::runningMSecs();
    if (const std::optional<ServerClock::Offset> offset = ServerClock::estimate(now)) {
        sent.serverLowMs = now + offset->lowMs;
        sent.serverHighMs = now + offset->highMs;
    }
    send->deal.sent = sent;
    send->file->keep(send->deal, nullptr, [send](qint64 id) {
        if (id == 0) {
            send->report(Outcome::NotRecorded, DealUpload::kNotKeptMessage);
            return;
        }
        // The session may have ended while the deal was being marked: nothing goes under none.
        if (!UploadSession::admits(send->sid)) {
            send->keepUnsentThenReport(Outcome::SessionEnded, DealUpload::kSessionEndedMessage);
            return;
        }
        post(send);
    });
}

// A deal never sent, or found not stored: the history's count is read, and it goes with it.
void readCountThenPost(const std::shared_ptr<Send>& send) {
    DealHistoryLookup::read(send->sid, std::nullopt, [send](const DealHistoryLookup::Reading& reading) {
        if (reading.failure) {
            if (send->sessionEnded(reading.failure)) {
                send->report(Outcome::SessionEnded, DealUpload::kSessionEndedMessage);
            } else {
                send->report(Outcome::NotRecorded, reading.message);
            }
            return;
        }
        markThenPost(send, reading.count);
    });
}

// The names the customer of the sent deal may show under in the history: the form's and the
// customer book's for the phone (the form shows an alias where the customer has one); and the
// names of the deals stored since that the book holds for other customers.
void namesFor(const SentDeal& sent, const QList<DealHistoryEntity>& storedSince,
              std::function<void(DealHistoryLookup::CustomerNames)> done) {
    DealHistoryLookup::CustomerNames names{{sent.customerName}, {}};
    QStringList shown;
    for (const DealHistoryEntity& entry : storedSince) {
        if (DealHistoryLookup::showsCarAndDate(entry, sent) && !shown.contains(entry.name)) {
            shown.append(entry.name);
        }
    }
    const std::shared_ptr<CustomerBookDB> book = DBHelperCustomerBook::sharedInstance()->customerBookDB();
    if (!book || shown.isEmpty()) {
        done(names);
        return;
    }
    book->customerForPhone(sent.customerPhone, nullptr,
                           [book, sent, shown, names, done](const CustomerBookDB::Customer& customer) mutable {
                               if (customer && !customer->name.isEmpty()) {
                                   names.ours.append(customer->name);
                               }
                               book->namesOfOtherPhones(shown, sent.customerPhone, nullptr,
                                                        [names, done](const QStringList& others) mutable {
                                                            names.others = others;
                                                            done(names);
                                                        });
                           });
}

// The deal's earlier send may be stored: it is looked for before anything goes again.
void lookUpEarlierSend(const std::shared_ptr<Send>& send) {
    const SentDeal sent = *send->deal.sent;
    DealHistoryLookup::read(send->sid, sent.countBefore, [send, sent](const DealHistoryLookup::Reading& reading) {
        if (reading.failure) {
            if (send->sessionEnded(reading.failure)) {
                send->report(Outcome::SessionEnded, DealUpload::kSessionEndedMessage);
            } else {
                send->report(Outcome::Unconfirmed, DealUpload::kUnconfirmedMessage);
            }
            return;
        }
        namesFor(sent, reading.storedSince, [send, sent, reading](const DealHistoryLookup::CustomerNames& names) {
            const bool found =
                std::any_of(reading.storedSince.cbegin(), reading.storedSince.cend(),
                            [&](const DealHistoryEntity& entry) { return DealHistoryLookup::shows(entry, sent, names); });
            if (!found) {
                if (!UploadSession::admits(send->sid)) {
                    send->report(Outcome::SessionEnded, DealUpload::kSessionEndedMessage);
                    return;
                }
                markThenPost(send, reading.count);
            } else if (send->deal.isAsSent(sent)) {
                send->forgetThenReport(Outcome::Recorded, DealUpload::kRecordedMessage);
            } else {
                send->keepUnsentThenReport(
                    Outcome::EarlierRecorded,
                    DealUpload::kEarlierRecordedMessage.arg(sent.customerName,
                                                            (sent.seriesname + QLatin1Char(' ') + sent.specname).trimmed(),
                                                            sent.dealDate, sent.vin));
            }
        });
    });
}

// The deal is kept, before anything goes out; then it goes as it is (a change), or after the
// history's read.
void keepThenGo(const std::shared_ptr<Send>& send) {
    send->file->keep(send->deal, nullptr, [send](qint64 id) {
        if (id == 0) {
            send->report(Outcome::NotRecorded, DealUpload::kNotKeptMessage);
            return;
        }
        send->deal.id = id;
        // Nothing goes under a refused session, nor under another's or none.
        if (!UploadSession::admits(send->sid)) {
            send->report(Outcome::SessionEnded, DealUpload::kSessionEndedMessage);
        } else if (send->deal.isChange()) {
            post(send);
        } else if (send->deal.sent) {
            lookUpEarlierSend(send);
        } else {
            readCountThenPost(send);
        }
    });
}

} // namespace

void DealUpload::send(qint64 sid, const KeptDeal& deal, QObject* context, std::function<void(Result)> done) {
    auto send = std::make_shared<Send>();
    send->sid = sid;
    send->deal = deal;
    send->deal.sent.reset();
    send->file = DBHelper::sharedInstance()->keptDealDB();
    send->done = [report = guarded(context, std::move(done))](const Result& result) mutable { report(result); };
    // What the file says of the deal's row: whether a send of it may be stored, and as what. A
    // new deal without a row of its own is the kept deal of its customer, car and date whose send
    // may be stored, if there is one.
    send->file->dealWithId(deal.id, nullptr, [send](const KeptDealDB::MaybeDeal& kept) {
        if (kept) {
            send->deal.sent = kept->sent;
            keepThenGo(send);
            return;
        }
        send->deal.id = 0;
        if (send->deal.isChange()) {
            keepThenGo(send);
            return;
        }
        send->file->maybeStoredLike(send->deal, nullptr, [send](const KeptDealDB::MaybeDeal& like) {
            if (like) {
                send->deal.id = like->id;
                send->deal.sent = like->sent;
            }
            keepThenGo(send);
        });
    });
}

void DealUpload::keepTyped(const KeptDeal& deal, QObject* context, std::function<void(qint64)> done) {
    DBHelper::sharedInstance()->keptDealDB()->keepEntered(deal, context, std::move(done));
}

void DealUpload::lastKept(QObject* context, std::function<void(std::optional<KeptDeal>)> done) {
    DBHelper::sharedInstance()->keptDealDB()->newest(context, std::move(done));
}

void DealUpload::keptCount(QObject* context, std::function<void(qint64)> done) {
    DBHelper::sharedInstance()->keptDealDB()->count(context, std::move(done));
}

void DealUpload::discard(qint64 id, QObject* context, std::function<void()> done) {
    DBHelper::sharedInstance()->keptDealDB()->forget(id, context, [id, done = std::move(done)](bool) {
        announceLeft(id);
        done();
    });
}
