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
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <memory>

const QString DealUpload::kRecordedMessage = QStringLiteral("上传成功");
const QString DealUpload::kSessionEndedMessage = QStringLiteral("成交未上传，请重新登录后再提交");
const QString DealUpload::kUnconfirmedMessage = QStringLiteral("未能确认成交是否已记录，请稍后再试");
const QString DealUpload::kAlikeUnconfirmedMessage =
    QStringLiteral("同一客户、车型和日期的另一笔成交可能已记录，核对后才能提交，请稍后再试");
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
        file->keep(deal, nullptr, [done = done, outcome, message](qint64 id) { done({outcome, message, id, false}); });
    }

    void forgetThenReport(Outcome outcome, const QString& message) {
        file->forget(deal.id, nullptr, [done = done, outcome, message, id = deal.id](bool) {
            announceLeft(id);
            done({outcome, message, 0, false});
        });
    }

    // The deal's row stays as it is: marked while a send of it may be stored.
    void report(Outcome outcome, const QString& message) { done({outcome, message, deal.id, deal.sent.has_value()}); }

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
            if (send->deal.discarded) {
                // Discarded on purpose: now that the server's answer is known, nothing of it stays.
                send->forgetThenReport(found ? Outcome::Recorded : Outcome::NotRecorded, QString());
            } else if (!found) {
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

// The deal goes: as it is (a change), after its earlier send is looked up, or with the history's
// count.
void go(const std::shared_ptr<Send>& send) {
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
}

void encodePhotoThenGo(const std::shared_ptr<Send>& send);

// The history shows a deal by its customer, model and date, not its car: while another car's
// deal of those may be stored, this one would be taken for it there. Each such deal is settled
// first (looked up, and sent when absent); one that stays unsettled keeps this one back.
void settleAlikeThenGo(const std::shared_ptr<Send>& send) {
    if (send->deal.isChange() || send->deal.sent) {
        go(send);
        return;
    }
    send->file->maybeStoredAlike(send->deal, nullptr, [send](const KeptDealDB::MaybeDeal& alike) {
        if (!alike) {
            go(send);
            return;
        }
        auto earlier = std::make_shared<Send>();
        earlier->sid = send->sid;
        earlier->deal = *alike;
        earlier->file = send->file;
        earlier->done = [send](const Result& result) {
            if (result.outcome == Outcome::SessionEnded) {
                send->report(Outcome::SessionEnded, DealUpload::kSessionEndedMessage);
            } else if (result.maybeRecorded) {
                send->report(Outcome::Unconfirmed, DealUpload::kAlikeUnconfirmedMessage);
            } else {
                settleAlikeThenGo(send);
            }
        };
        encodePhotoThenGo(earlier);
    });
}

// A new deal with the VIN of another kept deal is that deal: it takes its row (and the mark of
// a send of it that may be stored), and its own goes.
void joinSameCarThenGo(const std::shared_ptr<Send>& send) {
    if (send->deal.isChange()) {
        go(send);
        return;
    }
    send->file->sameCar(send->deal, nullptr, [send](const KeptDealDB::MaybeDeal& same) {
        if (!same) {
            settleAlikeThenGo(send);
            return;
        }
        send->file->adopt(same->id, send->deal, nullptr, [send, same](qint64 id) {
            if (id == 0) {
                send->report(Outcome::NotRecorded, DealUpload::kNotKeptMessage);
                return;
            }
            send->deal.id = id;
            send->deal.sent = same->sent;
            send->deal.discarded = false;
            if (!send->deal.isChange()) {
                send->deal.dealId = same->dealId;
                send->deal.traceId = same->traceId;
            }
            settleAlikeThenGo(send);
        });
    });
}

// The deal's row, as the press kept it: whether a send of it may be stored.
void readRowThenGo(const std::shared_ptr<Send>& send) {
    send->file->dealWithId(send->deal.id, nullptr, [send](const KeptDealDB::MaybeDeal& kept) {
        if (!kept) {
            send->report(Outcome::NotRecorded, DealUpload::kNotKeptMessage);
            return;
        }
        send->deal.sent = kept->sent;
        send->deal.discarded = kept->discarded;
        joinSameCarThenGo(send);
    });
}

// A photo pressed before its JPEG was ready was kept as picked; its JPEG is made on the pool and
// kept in its place before anything goes.
void encodePhotoThenGo(const std::shared_ptr<Send>& send) {
    if (send->deal.pickedPhoto.isNull() || !send->deal.photo.isEmpty()) {
        send->deal.pickedPhoto = QImage();
        readRowThenGo(send);
        return;
    }
    Dispatch::background([send, picked = send->deal.pickedPhoto] {
        const QString photo = KeptDeal::encodedPhoto(picked);
        Dispatch::main([send, photo] {
            send->deal.photo = photo;
            send->deal.pickedPhoto = QImage();
            send->file->keepEntered(send->deal, nullptr, [send](qint64 id) {
                if (id == 0) {
                    send->report(Outcome::NotRecorded, DealUpload::kNotKeptMessage);
                    return;
                }
                readRowThenGo(send);
            });
        });
    });
}

} // namespace

qint64 DealUpload::keepPressed(const KeptDeal& deal) {
    const std::shared_ptr<KeptDealDB> file = DBHelper::sharedInstance()->keptDealDB();
    return file ? file->keepEntered(deal) : 0;
}

void DealUpload::send(qint64 sid, const KeptDeal& deal, QObject* context, std::function<void(Result)> done) {
    auto send = std::make_shared<Send>();
    send->sid = sid;
    send->deal = deal;
    send->deal.sent.reset();
    send->file = DBHelper::sharedInstance()->keptDealDB();
    send->done = [report = guarded(context, std::move(done))](const Result& result) mutable { report(result); };
    if (!send->file || deal.id == 0) {
        send->report(Outcome::NotRecorded, kNotKeptMessage);
        return;
    }
    encodePhotoThenGo(send);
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
    DBHelper::sharedInstance()->keptDealDB()->discard(id, context, [id, done = std::move(done)](bool) {
        announceLeft(id);
        done();
    });
}
