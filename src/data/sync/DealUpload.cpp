#include "data/sync/DealUpload.h"

#include "customers/CustomerBookEntity.h"
#include "data/net/RKSHttpRequestDeal.h"
#include "data/net/ServerClock.h"
#include "data/store/CustomerBookDB.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/store/KeptDealDB.h"
#include "data/store/SentCarsDB.h"
#include "data/sync/DealHistoryLookup.h"
#include "data/sync/DealRecordLookup.h"
#include "data/sync/SentCarRules.h"
#include "data/sync/UploadFailure.h"
#include "data/sync/UploadSession.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/NotificationCenter.h"

#include <QSet>

#include <algorithm>
#include <memory>

const QString DealUpload::kRecordedMessage = QStringLiteral("上传成功");
const QString DealUpload::kSessionEndedMessage = QStringLiteral("成交未上传，请重新登录后再提交");
const QString DealUpload::kSessionEndedMaybeMessage = QStringLiteral("成交可能已记录，请重新登录后再提交核对");
const QString DealUpload::kUnconfirmedMessage = QStringLiteral("未能确认成交是否已记录，请稍后再试");
const QString DealUpload::kNotKeptMessage = QStringLiteral("成交未能保存，请稍后再试");
const QString DealUpload::kOnItsWayMessage = QStringLiteral("此成交正在提交，请稍候");
const QString DealUpload::kEarlierRecordedMessage =
    QStringLiteral("此前提交的成交已记录：%1，%2，%3，车架号%4。修改后的内容无法提交，核对后请放弃");
const QString DealUpload::kEarlierCarRecordedMessage =
    QStringLiteral("车架号%1的成交此前已记录，车架号%2另作一笔成交提交");
const QString DealUpload::kCarRecordChangedMessage =
    QStringLiteral("车架号%1的成交此前已记录，已按本次填写修改该记录");
const QString DealUpload::kCarRecordedAsTypedMessage =
    QStringLiteral("车架号%1的成交此前已记录，与本次填写相同，未重复提交");
const QString DealUpload::kCarRecordMovedMessage =
    QStringLiteral("车架号%1的成交此前记录在%2名下，已按本次填写改为%3的成交");
const QString DealUpload::kChangeSessionEndedMessage =
    QStringLiteral("成交已记录，修改尚未确认，请重新登录后再提交");
const QString DealUpload::kKeptDealLeftNotification = QStringLiteral("kNotification_KeptDealLeft");
const QString DealUpload::kKeptDealChangedNotification = QStringLiteral("kNotification_KeptDealChanged");

namespace {

using Result = DealUpload::Result;
using Outcome = DealUpload::Outcome;

// The rows whose send is on its way in this process (main thread only).
QSet<qint64>& rowsOnTheirWay() {
    static QSet<qint64> rows;
    return rows;
}

void announceLeft(qint64 id) {
    NotificationCenter::defaultCenter().post(DealUpload::kKeptDealLeftNotification, id);
}

void announceChanged(qint64 id) {
    NotificationCenter::defaultCenter().post(DealUpload::kKeptDealChangedNotification, id);
}

bool sameVin(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

std::shared_ptr<SentCarsDB> sentCars() { return DBHelper::sharedInstance()->sentCarsDB(); }

// The server's clock now, as far as the device knows it.
struct ServerNow {
    std::optional<qint64> lowMs;
    std::optional<qint64> highMs;

    static ServerNow read() {
        const qint64 now = Clock::runningMSecs();
        const std::optional<ServerClock::Offset> offset = ServerClock::estimate(now);
        if (!offset) {
            return {};
        }
        return {now + offset->lowMs, now + offset->highMs};
    }
};

// One send, from the first read of the file to the last write of its answer. The steps hold the
// salesperson's file as it was when the send began: once it is closed (a sign-out), what they
// would write is refused and the file keeps the deal as it was before. Only the mark of a send
// and the record a change names are written on the way: what the deal holds as entered is the
// press's, and another form's press may change it meanwhile.
struct Send {
    qint64 sid = 0;
    KeptDeal deal; // as the form shows it, with its row and the send of it that may be stored
    std::shared_ptr<KeptDealDB> file;
    std::function<void(Result)> done;
    qint64 claimed = 0; // the row this send holds on its way
    QList<SentCar> sendsOfCar; // the car's earlier sends from here, read before it is looked up
    qint64 sentRow = 0;        // the row of the send going out among the cars sent from here
    std::optional<qint64> countLowMs; // when the history was asked for its count before a new deal
    QString told;         // told whatever the outcome
    QString toldRecorded; // told instead where the deal is recorded

    // Holds row `id` for this send (letting go of the one it held); false when another send
    // holds it.
    bool claim(qint64 id) {
        if (claimed == id) {
            return true;
        }
        release();
        if (rowsOnTheirWay().contains(id)) {
            return false;
        }
        rowsOnTheirWay().insert(id);
        claimed = id;
        announceChanged(id);
        return true;
    }

    void release() {
        if (claimed == 0) {
            return;
        }
        const qint64 id = claimed;
        rowsOnTheirWay().remove(id);
        claimed = 0;
        announceChanged(id);
    }

    void finish(Result result) {
        result.told = result.outcome == Outcome::Recorded && !toldRecorded.isEmpty() ? toldRecorded : told;
        release();
        done(result);
    }

    // The deal's row stays as it is: marked while a send of it may be stored.
    void report(Outcome outcome, const QString& message) { finish({outcome, message, deal.id, {}}); }

    // The row could not be written or read (the file closed, or the row gone meanwhile).
    void notKept() { finish({Outcome::NotRecorded, DealUpload::kNotKeptMessage, 0, {}}); }

    // The history or the send met the end of the session, or it ended meanwhile.
    bool sessionEnded(const std::optional<UploadFailure>& failure) const {
        return (failure && failure->isSessionRefused()) || !UploadSession::admits(sid);
    }

    // What the salesperson is told where the session ends before the deal goes: a change waits
    // with its car recorded; a deal whose earlier send may be stored is looked up at the next
    // sign-in; any other was never sent.
    QString sessionEndedMessage() const {
        if (deal.isChange()) {
            return DealUpload::kChangeSessionEndedMessage;
        }
        return deal.sent ? DealUpload::kSessionEndedMaybeMessage : DealUpload::kSessionEndedMessage;
    }

    // What would tell whether a send of the deal was stored could not be read: nothing goes, and
    // the deal keeps its mark for the next try.
    void unconfirmed(const std::optional<UploadFailure>& failure) {
        if (sessionEnded(failure)) {
            report(Outcome::SessionEnded, DealUpload::kSessionEndedMaybeMessage);
        } else {
            report(Outcome::Unconfirmed, DealUpload::kUnconfirmedMessage);
        }
    }
};

// The server holds no send of the deal: its mark goes, then the outcome is reported.
void unmarkThenReport(const std::shared_ptr<Send>& send, Outcome outcome, const QString& message) {
    send->deal.sent.reset();
    send->file->mark(send->deal.id, std::nullopt, nullptr, [send, outcome, message](bool kept) {
        send->finish({outcome, message, kept ? send->deal.id : 0, {}});
    });
}

// The server answered the deal as it went: it leaves the file where the row still holds that;
// changed since, it stays (a new deal with its mark, so the next "提交" looks it up; a change as
// the change it is now).
void leaveThenReport(const std::shared_ptr<Send>& send, Outcome outcome, const QString& message) {
    send->file->forgetIfAsPosted(send->deal, nullptr, [send, outcome, message](KeptDealDB::Settled settled) {
        if (settled == KeptDealDB::Settled::Left) {
            announceLeft(send->deal.id);
        }
        send->finish({outcome, message, 0, {}});
    });
}

// The send going out is remembered among the cars sent from here until it is known to have left
// no copy; its answer tells by when the server stored it.
void rememberAnswered(const std::shared_ptr<Send>& send) {
    const std::optional<qint64> answeredBy = ServerNow::read().highMs;
    if (send->sentRow != 0 && answeredBy) {
        sentCars()->answered(send->sentRow, *answeredBy, nullptr, {});
    }
}

void forgetSent(const std::shared_ptr<Send>& send) {
    if (send->sentRow != 0) {
        sentCars()->forget(send->sentRow, nullptr, {});
        send->sentRow = 0;
    }
}

void post(const std::shared_ptr<Send>& send) {
    const KeptDeal& deal = send->deal;
    RKSHttpRequestDeal::postClinchDealWithSid(
        send->sid, deal.dealId, deal.traceId, deal.customerPhone, deal.vin, deal.photo, deal.dealDate,
        deal.brandid, deal.brandname, deal.seriesid, deal.seriesname, deal.specid, deal.specname,
        [send](const QString& message) {
            rememberAnswered(send);
            leaveThenReport(send, Outcome::Recorded, message);
        },
        [send](const QString& message, qint64 code, RKSHttpRequestErrorType type) {
            const UploadFailure failure = UploadFailure::of(type, code);
            if (failure.leftNoCopy()) {
                forgetSent(send);
            }
            if (failure.isSessionRefused() && send->deal.isChange()) {
                // The car is recorded; only its change waits for the next sign-in.
                send->report(Outcome::SessionEnded, DealUpload::kChangeSessionEndedMessage);
            } else if (failure.isSessionRefused()) {
                unmarkThenReport(send, Outcome::SessionEnded, DealUpload::kSessionEndedMessage);
            } else if (failure.isRecordRefused()) {
                // Refused as it went; a deal changed since stays, never sent.
                send->file->forgetIfAsPosted(send->deal, nullptr, [send, message](KeptDealDB::Settled settled) {
                    if (settled == KeptDealDB::Settled::Changed) {
                        unmarkThenReport(send, Outcome::NotRecorded, message);
                        return;
                    }
                    if (settled == KeptDealDB::Settled::Left) {
                        announceLeft(send->deal.id);
                    }
                    send->finish({Outcome::NotRecorded, message, 0, {}});
                });
            } else if (failure.leftNoCopy()) {
                unmarkThenReport(send, Outcome::NotRecorded, message);
            } else {
                // The server may have stored it: the mark kept before the send stays.
                send->report(Outcome::NotRecorded, message);
            }
        });
}

// The car as this send carries it, to remember among the cars sent from here.
SentCar carSent(const KeptDeal& deal, bool isNew, const ServerNow& at) {
    SentCar car;
    car.isNew = isNew;
    car.vin = deal.vin;
    car.customerId = deal.customerId;
    car.customerPhone = deal.customerPhone;
    car.dealDate = deal.dealDate;
    car.seriesname = deal.seriesname;
    car.specname = deal.specname;
    car.photoDigest = SentDeal::digestOf(deal.photo);
    car.recordId = deal.dealId;
    car.traceId = deal.traceId;
    car.sentAtMs = Clock::currentMSecs();
    car.serverLowMs = at.lowMs;
    car.serverHighMs = at.highMs;
    return car;
}

// Remembers the car as it goes, then sends it; nothing goes where the session ended meanwhile.
void noteThenPost(const std::shared_ptr<Send>& send, const SentCar& car) {
    sentCars()->note(car, nullptr, [send](qint64 row) {
        send->sentRow = row;
        if (UploadSession::admits(send->sid)) {
            post(send);
            return;
        }
        forgetSent(send);
        if (send->deal.isChange()) {
            send->report(Outcome::SessionEnded, send->sessionEndedMessage());
        } else {
            unmarkThenReport(send, Outcome::SessionEnded, DealUpload::kSessionEndedMessage);
        }
    });
}

// A change names the record it goes to: it goes as it is.
void postChange(const std::shared_ptr<Send>& send) {
    noteThenPost(send, carSent(send->deal, false, ServerNow::read()));
}

// Marks the deal as maybe stored by the send about to go (with the history's count and the
// server's clock as far as it is known), remembers the car as sent from here, then sends it.
void markThenPost(const std::shared_ptr<Send>& send, qint64 countBefore) {
    SentDeal sent = send->deal.asSent(countBefore);
    const ServerNow now = ServerNow::read();
    sent.serverLowMs = now.lowMs;
    sent.serverHighMs = now.highMs;
    send->deal.sent = sent;
    send->deal.heldUnnamed = false;
    send->file->mark(send->deal.id, sent, nullptr, [send, now](bool marked) {
        if (!marked) {
            send->notKept();
            return;
        }
        announceChanged(send->deal.id);
        SentCar car = carSent(send->deal, true, now);
        car.countLowMs = send->countLowMs;
        noteThenPost(send, car);
    });
}

// Reads the history's count of the salesperson's deals, noting when it was asked for.
void readCount(const std::shared_ptr<Send>& send, std::optional<qint64> since,
               std::function<void(const DealHistoryLookup::Reading&)> done) {
    send->countLowMs = ServerNow::read().lowMs;
    DealHistoryLookup::read(send->sid, since, std::move(done));
}

// A deal whose car the server holds in no record: the history's count is read, and it goes
// with it as a new deal.
void readCountThenPost(const std::shared_ptr<Send>& send) {
    if (!UploadSession::admits(send->sid)) {
        send->report(Outcome::SessionEnded, send->sessionEndedMessage());
        return;
    }
    readCount(send, std::nullopt, [send](const DealHistoryLookup::Reading& reading) {
        if (!reading.failure) {
            markThenPost(send, reading.count);
        } else if (send->sessionEnded(reading.failure)) {
            send->report(Outcome::SessionEnded, send->sessionEndedMessage());
        } else {
            send->report(Outcome::NotRecorded, reading.message);
        }
    });
}

// Whether the server's record shows the deal as it was last typed: its car, customer, date and
// model; and its photo, where one was picked, as far as the device can tell: the record was last
// stored by a send of that photo from here (the deal's own, or another the sent cars place there).
bool recordShows(const DealRecordLookup::Found& found, const KeptDeal& deal, bool ownSend,
                 const QList<SentCar>& sendsOfCar) {
    const DealSuccessData& record = found.record;
    const bool typed = sameVin(record.vin, deal.vin) && record.phonenumber == deal.customerPhone &&
                       !deal.dealDate.isEmpty() && record.dealtime.left(deal.dealDate.size()) == deal.dealDate &&
                       record.brandid == deal.brandid && record.seriesid == deal.seriesid &&
                       record.specid == deal.specid;
    if (!typed || deal.photo.isEmpty()) {
        return typed;
    }
    const QByteArray picked = SentDeal::digestOf(deal.photo);
    const bool sentByOwnSend = ownSend && picked == deal.sent->photoDigest;
    const bool sentFromHere = SentCarRules::photoStoredAt(found.uploadTime, sendsOfCar) == picked;
    return !record.photourl.isEmpty() && (sentByOwnSend || sentFromHere);
}

// Whether a record of the car is the deal's own send: the deal went as that car, and the record
// was stored no earlier than the send went out, where the device knew the server's clock then.
bool isOwnSend(const DealRecordLookup::Found& found, const KeptDeal& deal) {
    if (!deal.sent || !sameVin(deal.sent->vin, deal.vin)) {
        return false;
    }
    return !deal.sent->serverLowMs || (found.uploadTime + 1) * 1000 > *deal.sent->serverLowMs;
}

// What the salesperson is told where the deal goes as a change of record `found` that was not
// this deal's own send (a correction of its own send is the salesperson's own doing): that it was
// recorded before, and for which customer where the deal is typed for another.
QString toldOfChange(const DealRecordLookup::Found& found, const KeptDeal& deal, bool ownSend) {
    const DealSuccessData& record = found.record;
    if (ownSend) {
        return QString();
    }
    if (record.phonenumber != deal.customerPhone) {
        const QString earlier = record.name.isEmpty() ? record.phonenumber : record.name;
        return DealUpload::kCarRecordMovedMessage.arg(deal.vin, earlier, deal.customerName);
    }
    return DealUpload::kCarRecordChangedMessage.arg(deal.vin);
}

// The server holds the car in record `found`: it is made to show the deal as last typed. Where
// it does already, the deal is recorded; else the deal goes as a change of that record. The
// salesperson is told where the record was not this deal's own send, and which customer it was
// recorded for where the deal is typed for another. The cars sent from here learn the record.
void settleFound(const std::shared_ptr<Send>& send, const DealRecordLookup::Found& found) {
    sentCars()->knowRecord(send->deal.vin, found.dealId, found.traceId, nullptr, {});
    const bool ownSend = isOwnSend(found, send->deal);
    if (recordShows(found, send->deal, ownSend, send->sendsOfCar)) {
        if (!ownSend) {
            send->toldRecorded = DealUpload::kCarRecordedAsTypedMessage.arg(send->deal.vin);
        }
        leaveThenReport(send, Outcome::Recorded, ownSend ? DealUpload::kRecordedMessage : QString());
        return;
    }
    send->toldRecorded = toldOfChange(found, send->deal, ownSend);
    send->deal.dealId = found.dealId;
    send->deal.traceId = found.traceId;
    send->deal.sent.reset();
    send->deal.heldUnnamed = false;
    send->file->makeChange(send->deal.id, found.dealId, found.traceId, nullptr, [send](bool made) {
        announceChanged(send->deal.id);
        if (!made) {
            send->notKept();
        } else if (!UploadSession::admits(send->sid)) {
            send->report(Outcome::SessionEnded, send->sessionEndedMessage());
        } else {
            postChange(send);
        }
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

// Whether the history's deals stored since the send show it: as many entries show its customer,
// model and date as other cars of them sent from here can explain, and one more.
void historyShows(const SentDeal& sent, const DealHistoryLookup::Reading& reading, std::function<void(bool)> done) {
    namesFor(sent, reading.storedSince, [sent, reading, done](const DealHistoryLookup::CustomerNames& names) {
        const qint64 showing =
            std::count_if(reading.storedSince.cbegin(), reading.storedSince.cend(),
                          [&](const DealHistoryEntity& entry) { return DealHistoryLookup::shows(entry, sent, names); });
        if (showing == 0) {
            done(false);
            return;
        }
        sentCars()->alikeOf(sent, nullptr, [sent, showing, done](const QList<SentCar>& alike) {
            done(showing > SentCarRules::othersThatMayBeTheEntryOf(sent.vin, alike));
        });
    });
}

// The server keeps no data for the deal's customer: the deal history, which shows a deal by its
// customer, model and date, tells whether the send was stored, where no other car sent from here
// can be the entry it shows; it names no record to change.
void lookUpInHistory(const std::shared_ptr<Send>& send) {
    const SentDeal sent = *send->deal.sent;
    readCount(send, sent.countBefore, [send, sent](const DealHistoryLookup::Reading& reading) {
        if (reading.failure) {
            send->unconfirmed(reading.failure);
            return;
        }
        historyShows(sent, reading, [send, sent, reading](bool found) {
            if (!found) {
                if (!UploadSession::admits(send->sid)) {
                    send->report(Outcome::SessionEnded, send->sessionEndedMessage());
                    return;
                }
                markThenPost(send, reading.count);
            } else if (send->deal.isAsSent(sent)) {
                leaveThenReport(send, Outcome::Recorded, DealUpload::kRecordedMessage);
            } else {
                // The car is recorded as it went and no record is named to change: the change
                // stays kept, marked, so it never goes as a second deal of the car.
                send->deal.heldUnnamed = true;
                send->file->holdUnnamed(send->deal.id, nullptr, [send, sent](bool) {
                    announceChanged(send->deal.id);
                    send->report(Outcome::EarlierRecorded,
                                 DealUpload::kEarlierRecordedMessage.arg(
                                     sent.customerName,
                                     (sent.seriesname + QLatin1Char(' ') + sent.specname).trimmed(), sent.dealDate,
                                     sent.vin));
                });
            }
        });
    });
}

// The customers whose deals may hold the car: the one the earlier send went for, every one this
// device sent it for, newest first, then the one the deal is for now.
QList<DealRecordLookup::Customer> customersOf(const KeptDeal& deal, const QList<SentCar>& sendsOfCar) {
    QList<DealRecordLookup::Customer> customers;
    if (deal.sent) {
        customers.append({deal.sent->customerId, deal.sent->customerPhone});
    }
    for (const SentCar& sent : sendsOfCar) {
        customers.append({sent.customerId, sent.customerPhone});
    }
    customers.append({deal.customerId, deal.customerPhone});
    return customers;
}

// The list entries of the records the device learnt carried the car.
QList<qint64> knownEntriesOf(const QList<SentCar>& sendsOfCar) {
    QList<qint64> entries;
    for (const SentCar& sent : sendsOfCar) {
        if (sent.traceId != 0 && !entries.contains(sent.traceId)) {
            entries.append(sent.traceId);
        }
    }
    return entries;
}

// Before the deal goes as new, its car is looked for wherever it may be: a car the server holds
// is that car's record, however and for whomever it was sent. A look-up that cannot be read sends
// nothing where a send of the car from here may be stored (this deal's, or any this device
// remembers); a car never sent from here goes as new.
void lookUpThenGo(const std::shared_ptr<Send>& send) {
    sentCars()->sendsOf(send->deal.vin, nullptr, [send](const QList<SentCar>& sendsOfCar) {
        send->sendsOfCar = sendsOfCar;
        DealRecordLookup::find(
            send->sid, customersOf(send->deal, sendsOfCar), send->deal.vin,
            [send](const DealRecordLookup::Reading& reading) {
                const bool maybeStored = send->deal.sent.has_value();
                const bool sentFromHere = maybeStored || !send->sendsOfCar.isEmpty();
                if (reading.found) {
                    settleFound(send, *reading.found);
                } else if (reading.failure && sentFromHere) {
                    send->unconfirmed(reading.failure);
                } else if (reading.failure && send->sessionEnded(reading.failure)) {
                    send->report(Outcome::SessionEnded, send->sessionEndedMessage());
                } else if (!reading.failure && !reading.customerListed && maybeStored) {
                    lookUpInHistory(send);
                } else {
                    readCountThenPost(send);
                }
            },
            knownEntriesOf(sendsOfCar));
    });
}

// The deal's VIN was typed after its earlier send went: that car is another. Whether the server
// holds it is told, then the deal goes as the car it shows now.
void settleEarlierCarThenGo(const std::shared_ptr<Send>& send) {
    const SentDeal sent = *send->deal.sent;
    DealRecordLookup::find(
        send->sid, {{sent.customerId, sent.customerPhone}}, sent.vin, [send, sent](const DealRecordLookup::Reading& reading) {
            if (reading.failure) {
                send->unconfirmed(reading.failure);
                return;
            }
            if (reading.found) {
                send->told = DealUpload::kEarlierCarRecordedMessage.arg(sent.vin, send->deal.vin);
            }
            send->deal.sent.reset();
            send->file->mark(send->deal.id, std::nullopt, nullptr, [send](bool marked) {
                if (!marked) {
                    send->notKept();
                    return;
                }
                announceChanged(send->deal.id);
                lookUpThenGo(send);
            });
        });
}

// The deal goes: as it is (a change), or after its car is looked up; once at a time.
void go(const std::shared_ptr<Send>& send) {
    if (!send->claim(send->deal.id)) {
        send->report(Outcome::OnItsWay, DealUpload::kOnItsWayMessage);
    } else if (!UploadSession::admits(send->sid)) {
        // Nothing goes under a refused session, nor under another's or none.
        send->report(Outcome::SessionEnded, send->sessionEndedMessage());
    } else if (send->deal.isChange()) {
        postChange(send);
    } else if (send->deal.sent && !sameVin(send->deal.sent->vin, send->deal.vin)) {
        settleEarlierCarThenGo(send);
    } else {
        lookUpThenGo(send);
    }
}

// A new deal with the VIN of another kept deal is that deal: it takes its row (with the mark of a
// send of it that may be stored, and the record a kept change names), and its own goes.
void joinSameCarThenGo(const std::shared_ptr<Send>& send) {
    if (send->deal.isChange()) {
        go(send);
        return;
    }
    send->file->sameCar(send->deal, nullptr, [send](const KeptDealDB::MaybeDeal& same) {
        if (!same) {
            go(send);
            return;
        }
        send->file->adopt(same->id, send->deal, nullptr, [send, same](qint64 id) {
            if (id == 0) {
                send->report(Outcome::NotRecorded, DealUpload::kNotKeptMessage);
                return;
            }
            announceLeft(send->deal.id);
            send->deal.id = id;
            send->deal.sent = same->sent;
            send->deal.discarded = false;
            send->deal.heldUnnamed = same->heldUnnamed;
            send->deal.dealId = same->dealId;
            send->deal.traceId = same->traceId;
            go(send);
        });
    });
}

// The deal's row, as the press kept it: whether a send of it may be stored, and the record a
// kept change names.
void readRowThenGo(const std::shared_ptr<Send>& send) {
    send->file->dealWithId(send->deal.id, nullptr, [send](const KeptDealDB::MaybeDeal& kept) {
        if (!kept) {
            send->notKept();
            return;
        }
        send->deal.sent = kept->sent;
        send->deal.discarded = kept->discarded;
        send->deal.heldUnnamed = kept->heldUnnamed;
        send->deal.dealId = kept->dealId;
        send->deal.traceId = kept->traceId;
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
                    send->notKept();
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
    const qint64 id = file ? file->keepEntered(deal) : 0;
    if (id != 0) {
        announceChanged(id);
    }
    return id;
}

void DealUpload::send(qint64 sid, const KeptDeal& deal, QObject* context, std::function<void(Result)> done) {
    auto send = std::make_shared<Send>();
    send->sid = sid;
    send->deal = deal;
    send->deal.sent.reset();
    send->file = DBHelper::sharedInstance()->keptDealDB();
    send->done = [report = guarded(context, std::move(done))](const Result& result) mutable { report(result); };
    if (!send->file || deal.id == 0) {
        send->notKept();
        return;
    }
    // On its way from the press: no other "提交" of the row goes meanwhile.
    if (!send->claim(deal.id)) {
        send->report(Outcome::OnItsWay, kOnItsWayMessage);
        return;
    }
    encodePhotoThenGo(send);
}

void DealUpload::keepTyped(const KeptDeal& deal, QObject* context, std::function<void(qint64)> done) {
    DBHelper::sharedInstance()->keptDealDB()->keepEntered(
        deal, nullptr, [answer = guarded(context, std::move(done))](qint64 id) mutable {
            if (id != 0) {
                announceChanged(id);
            }
            answer(id);
        });
}

void DealUpload::lastKept(QObject* context, std::function<void(std::optional<KeptDeal>)> done) {
    DBHelper::sharedInstance()->keptDealDB()->newest(context, std::move(done));
}

void DealUpload::kept(qint64 id, QObject* context, std::function<void(std::optional<KeptDeal>)> done) {
    DBHelper::sharedInstance()->keptDealDB()->dealWithId(id, context, std::move(done));
}

void DealUpload::keptCount(QObject* context, std::function<void(qint64)> done) {
    DBHelper::sharedInstance()->keptDealDB()->count(context, std::move(done));
}

void DealUpload::discard(qint64 id, QObject* context, std::function<void()> done) {
    DBHelper::sharedInstance()->keptDealDB()->discard(
        id, nullptr, [id, answer = guarded(context, std::move(done))](bool) mutable {
            announceLeft(id);
            answer();
        });
}

DealUpload::State DealUpload::stateOf(const KeptDeal& deal) {
    const bool onItsWay = isOnItsWay(deal.id);
    if (deal.isChange()) {
        return onItsWay ? State::ChangeOnItsWay : State::ChangeKept;
    }
    if (onItsWay) {
        return State::OnItsWay;
    }
    if (deal.heldUnnamed) {
        return State::RecordedUnnamed;
    }
    return deal.sent ? State::MaybeRecorded : State::Typed;
}

bool DealUpload::isOnItsWay(qint64 id) {
    return id != 0 && rowsOnTheirWay().contains(id);
}
