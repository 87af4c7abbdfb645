/*
 * Plays a server and a device against each other in one queue of timed events and counts the
 * copies each record ends up with. run() draws the records and queues their making, after which
 * the handlers queue one another: make() leads to send(), send() to the server's act and its
 * answer, and pass() to a fresh upload or to lookUp(), which settles a record or sends it again.
 * copies_ is what the server holds, ledger_ what the device knows. An instance runs once, since
 * run() clears none of its lists, and two worlds cannot run side by side, since they share the
 * process-wide clocks.
 */
#include "sync/UploadRuleWorld.h"

#include "data/net/ServerClock.h"
#include "data/net/ServerStampClock.h"
#include "data/sync/ServerCopyFinder.h"
#include "data/sync/TimelineWeighing.h"
#include "platform/foundation/Clock.h"
#include "sync/EveryStampOffset.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>

namespace {

using Entry = UploadLedgerEntry;
using Send = UploadLedgerSend;
using Kind = ServerCopyFinder::Verdict::Kind;

constexpr qint64 kStartMs = 1433124000000;
constexpr qint64 kSales = 1001;
constexpr qint64 kCustomer = 9001;
constexpr qint64 kSecondMs = 1000;
constexpr qint64 kPassMs = 120 * kSecondMs;
// An upload whose answer is lost counts as in flight for this long, and pass() leaves its record
// alone until then.
constexpr qint64 kTimeOutMs = 30 * kSecondMs;
// After the last record is made, the world runs this long for what waits to settle.
constexpr qint64 kSettlingMs = 12 * 3600 * kSecondMs;
const QString kTexts[] = {QStringLiteral("试驾"), QStringLiteral("报价")};

// Rounds down on both sides of zero, where plain division would round negative times up: -1 ms
// gives -(1000 / 1000) = -1, and -1500 ms gives -(2499 / 1000) = -2. Every stamp and ledger time
// goes through here, so they all round the same way.
qint64 seconds(qint64 ms) {
    return ms >= 0 ? ms / kSecondMs : -((-ms + kSecondMs - 1) / kSecondMs);
}

} // namespace

QString UploadRuleWorld::Settings::describe() const {
    // Indexed by the enum's value, so the order must follow that of Date.
    const char* dates[] = {"the stamps'", "none", "a proxy's"};
    // The first ten places are filled one by one. The clauses that follow fill their own %1 before
    // they are appended, so their numbers cannot mix with these.
    return QStringLiteral("seed %1: %2 records, Date %3 (gap %4 s), stamps %5 s off, step %6 s at %7 s, %8 lost%9%10")
        .arg(seed)
        .arg(records)
        .arg(QLatin1String(dates[int(date)]))
        .arg(proxyGap)
        .arg(stampOffset)
        .arg(step)
        .arg(stepAt)
        .arg(lostShare)
        .arg(edits ? QStringLiteral(", edits") : QString())
        .arg(racingReads ? QStringLiteral(", racing reads") : QString())
        .append(callsApart > 0 ? QStringLiteral(", calls %1 s apart").arg(callsApart) : QString())
        .append(stampsStep != 0 ? QStringLiteral(", the stamps alone stepped %1 s at %2 s").arg(stampsStep).arg(stampsStepAt)
                                : QString())
        .append(refusedShare > 0 ? QStringLiteral(", %1 refused").arg(refusedShare) : QString())
        .append(unledgered > 0 ? QStringLiteral(", %1 made before the ledger was kept").arg(unledgered) : QString());
}

// A seed gives the same settings each time within one build; the standard does not fix how its
// distributions draw, so another library may give others. everyOffset, callsApart, refusedShare
// and unledgered are not drawn and keep their defaults for the caller to set.
UploadRuleWorld::Settings UploadRuleWorld::drawn(quint32 seed) {
    std::mt19937 random(seed);
    const auto uniform = [&random](qint64 from, qint64 to) {
        return std::uniform_int_distribution<qint64>(from, to)(random);
    };
    const auto chance = [&random](double share) { return std::uniform_real_distribution<double>(0, 1)(random) < share; };
    const auto sign = [&chance] { return chance(0.5) ? 1 : -1; };
    Settings settings;
    settings.seed = seed;
    settings.records = int(uniform(3, 8));
    // Of twenty equal chances, 0 to 8 give the stamping clock's own Date, 9 to 12 none and 13 to
    // 19 a proxy's.
    const qint64 date = uniform(0, 19);
    settings.date = date < 9 ? Date::Stamps : date < 13 ? Date::None : Date::Proxy;
    if (settings.date == Date::Proxy)
        settings.proxyGap = sign() * (chance(0.5) ? uniform(26, 300) : uniform(300, 1500));
    // An offset of twenty minutes to two hours is drawn only where the Date comes from the
    // stamping clock itself; everywhere else the two clocks start within five minutes of each
    // other.
    settings.stampOffset = settings.date == Date::Stamps && chance(0.2) ? sign() * uniform(1200, 7200) : uniform(-300, 300);
    if (chance(0.3)) {
        settings.step = sign() * uniform(60, 1200);
        settings.stepAt = uniform(0, 3 * 3600);
    }
    settings.lostShare = double(uniform(1, 5)) / 10;
    settings.edits = chance(0.3);
    settings.racingReads = chance(0.3);
    // Drawn last, so that every earlier draw of a seed stays what it was.
    if (settings.date == Date::Proxy && chance(0.3)) {
        // After this step the stamps lie stampsStep - proxyGap off the Date. With a gap of 1000
        // and a step of -900 that is -1900, so the step is turned to 900 and leaves -100. Once
        // both have the same sign they differ by at most 1500 - 60 = 1440, so one turn is enough.
        settings.stampsStep = sign() * uniform(60, 1200);
        settings.stampsStepAt = uniform(0, 3 * 3600);
        // Stepped the other way where this one would take the stamps past how far off the Date
        // a look-up weighs them.
        if (std::abs(settings.stampsStep - settings.proxyGap) > 1700)
            settings.stampsStep = -settings.stampsStep;
    }
    return settings;
}

// The world draws from a generator of its own, seeded apart from the one in drawn(), so its events
// do not replay the draws that made the settings. The arithmetic is unsigned and wraps for large
// seeds.
UploadRuleWorld::UploadRuleWorld(Settings settings) : settings_(settings), random_(settings.seed * 7919u + 13u) {}

// The stamping clock less the device's at that moment. Both steps count from their very second on
// and add up: an offset of 100 s with a step of 60 s at 600 s gives 100000 up to 600 s into the
// world and 160000 from then on.
qint64 UploadRuleWorld::stampOffsetMsAt(qint64 deviceMs) const {
    const bool stepped = settings_.step != 0 && deviceMs >= startMs_ + settings_.stepAt * kSecondMs;
    const bool steppedAlone = settings_.stampsStep != 0 && deviceMs >= startMs_ + settings_.stampsStepAt * kSecondMs;
    return (settings_.stampOffset + (stepped ? settings_.step : 0) + (steppedAlone ? settings_.stampsStep : 0)) * kSecondMs;
}

// The clock the Date is written by: a proxy's is set as the server's is, so the stamping clock's
// steps move it too, but for a step of the stamping clock alone.
qint64 UploadRuleWorld::dateOffsetMsAt(qint64 deviceMs) const {
    const bool stepped = settings_.step != 0 && deviceMs >= startMs_ + settings_.stepAt * kSecondMs;
    const qint64 gap = settings_.date == Date::Proxy ? settings_.proxyGap : 0;
    return (settings_.stampOffset + (stepped ? settings_.step : 0) + gap) * kSecondMs;
}

// How far the stamps lie off the Date, in seconds, where that never changes: what a device that
// knew both clocks would weigh with.
std::optional<qint64> UploadRuleWorld::stampsOffDateKnown() const {
    if (settings_.date == Date::None || settings_.stampsStep != 0)
        return std::nullopt;
    // The gap is kept as the Date less the stamps, so it changes sign here: a proxy 300 s ahead
    // puts the stamps at -300.
    return settings_.date == Date::Proxy ? -settings_.proxyGap : 0;
}

QByteArray UploadRuleWorld::dateAt(qint64 deviceMs) const {
    if (settings_.date == Date::None)
        return {};
    const qint64 dateMs = deviceMs + dateOffsetMsAt(deviceMs);
    // The C locale keeps the day and month names English whatever the machine is set to. The
    // format has no fraction, so the Date loses up to a second, as a real header does.
    return QLocale::c()
        .toString(QDateTime::fromMSecsSinceEpoch(dateMs, QTimeZone::utc()), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toLatin1();
}

// Whether a look-up that read the timeline at `readMs`, after a copy placed the stamps, weighs
// uploads past a step of the stamping clock alone that nothing it holds shows: one no upload
// confirmed before the read went out after. Before a copy placed them, the look-up weighs the
// histories of such a step: nothing is excused.
bool UploadRuleWorld::stepUnseenAt(qint64 readMs, bool stampsPlaced) const {
    const qint64 stepMs = startMs_ + settings_.stampsStepAt * kSecondMs;
    if (settings_.stampsStep == 0 || readMs <= stepMs || !stampsPlaced)
        return false;
    // An upload shows the step only if it went out at or after it and its answer came in a second
    // before that of the read. With the step at 600 s and an upload sent at 610 s and answered at
    // 612 s, a read at 612 s still counts as blind and one at 613 s does not. Edits are passed
    // over.
    return std::none_of(ledger_.cbegin(), ledger_.cend(), [&](const Entry& entry) {
        return !entry.editOf && std::any_of(entry.sends.cbegin(), entry.sends.cend(), [&](const Send& send) {
                   return send.outcome == Send::Outcome::Confirmed && send.sentAt >= seconds(stepMs) &&
                          send.answeredAt && *send.answeredAt < seconds(readMs);
               });
    });
}

// Events of the same millisecond run in the order they were queued, because a multimap keeps equal
// keys in insertion order. A handler may queue for the current moment, and that event still runs.
void UploadRuleWorld::at(qint64 ms, std::function<void()> event) {
    events_.emplace(ms, std::move(event));
}

// Needs make() to have run for the record, as its index is -1 until then. The reference points
// into ledger_, so it must not be used after an entry is appended.
UploadLedgerEntry& UploadRuleWorld::entryOf(int record) {
    return ledger_[records_.at(record).entry];
}

// Adds a copy even where the record already has one, which is how duplicates arise. Take a record
// made at 100.9 s, sent at 103.1 s and acted on at 104.2 s, with the stamps 60 s ahead: the stamp
// is 164 - (103 - 100) = 161, a second more than the 160 of its making. An upload acted on minutes
// late is stamped minutes late in the same way.
qint64 UploadRuleWorld::addCopy(int record, qint64 sentMs, qint64 actedMs) {
    const Record& made = records_.at(record);
    // The server's clock when it acted, less the whole seconds the upload said had passed.
    const qint64 stamp = seconds(actedMs + stampOffsetMsAt(actedMs)) - (seconds(sentMs) - seconds(made.madeMs));
    copies_.append({nextId_++, stamp, actedMs, record, made.text});
    return copies_.last().id;
}

void UploadRuleWorld::make(int record) {
    Record& made = records_[record];
    Entry entry;
    entry.id = nextId_++;
    entry.kind = made.kind;
    entry.cid = kCustomer;
    entry.contactType = made.contactType;
    entry.content = made.text;
    entry.time = seconds(made.madeMs);
    entry.queueRow = record + 1;
    entry.waiting = true;
    // The index is taken before the append, so it is the new entry's. It stays right because
    // ledger_ only grows at its end.
    made.entry = ledger_.size();
    ledger_.append(entry);
    at(made.firstSendMs, [this, record] { send(record); });
}

// One upload of the record, ledgered with the estimate the device has, meeting the fate drawn.
void UploadRuleWorld::send(int record) {
    Record& made = records_[record];
    const qint64 sentMs = nowMs_;
    Send send;
    send.id = nextId_++;
    send.sentAt = seconds(sentMs);
    // Taken before this upload's own answer, so the ledger keeps what the device knew as it sent.
    // Without an estimate both bounds stay unset.
    if (const std::optional<ServerClock::Offset> estimate = ServerClock::estimate(sentMs)) {
        send.offsetLowMs = estimate->lowMs;
        send.offsetHighMs = estimate->highMs;
    }
    entryOf(record).sends.append(send);
    ++made.inFlight;
    // The handlers find the send again by its id, since the lists may grow and move before the
    // answer comes.
    const qint64 sendId = send.id;
    const auto uniform = [this](qint64 from, qint64 to) { return std::uniform_int_distribution<qint64>(from, to)(random_); };
    const bool lost = std::uniform_real_distribution<double>(0, 1)(random_) < settings_.lostShare;
    const auto timedOut = [this, record] { --records_[record].inFlight; };
    // The share is tested before the draw, so a world without refusals spends no random number
    // here and its later draws stay as they were.
    if (!lost && settings_.refusedShare > 0 && std::uniform_real_distribution<double>(0, 1)(random_) < settings_.refusedShare) {
        // Refused: the answer says it stored nothing, and the record waits for the next pass.
        const qint64 answeredMs = sentMs + uniform(100, 3500);
        at(answeredMs, [this, record, sentMs, sendId] {
            --records_[record].inFlight;
            ServerClock::observe(dateAt(nowMs_ - 50), sentMs, nowMs_);
            for (Send& each : entryOf(record).sends) {
                if (each.id == sendId) {
                    each.outcome = Send::Outcome::NotStored;
                    each.answeredAt = seconds(nowMs_);
                }
            }
        });
        return;
    }
    if (!lost) {
        const qint64 actedMs = sentMs + uniform(50, 2000);
        const qint64 answeredMs = actedMs + uniform(50, 1500);
        // The copy and the Date belong to the moment the server acts, the rest to the moment the
        // answer arrives, so they are two events. Between them, for up to 1.5 s, the server holds
        // a copy whose upload the ledger still has as unanswered, and a look-up can read the
        // timeline just then.
        at(actedMs, [this, record, sentMs, actedMs, sendId, answeredMs] {
            const qint64 copy = addCopy(record, sentMs, actedMs);
            const QByteArray date = dateAt(actedMs);
            at(answeredMs, [this, record, sentMs, sendId, copy, date] {
                Record& answered = records_[record];
                --answered.inFlight;
                ServerClock::observe(date, sentMs, nowMs_);
                Entry& entry = entryOf(record);
                for (Send& each : entry.sends) {
                    if (each.id == sendId) {
                        each.outcome = Send::Outcome::Confirmed;
                        each.answeredAt = seconds(nowMs_);
                    }
                }
                // A confirmed contact gets no server id in the ledger; only a look-up can give it
                // one.
                if (answered.kind == Entry::Kind::Note)
                    entry.serverId = copy;
                // Settles the record whatever became of its earlier uploads. One of those may
                // still be acted on later and add a second copy.
                answered.queued = false;
                entry.waiting = false;
                if (settings_.edits && answered.kind == Entry::Kind::Note &&
                    std::uniform_real_distribution<double>(0, 1)(random_) < 0.4)
                    at(nowMs_ + std::uniform_int_distribution<qint64>(60, 7200)(random_) * kSecondMs,
                       [this, record] { edit(record); });
            });
        });
        return;
    }
    // The three fates of a lost upload are equally likely, and the device sees the same silence in
    // each.
    switch (uniform(0, 2)) {
    case 0: // never reaches the server
        break;
    case 1: // acted on at once, its answer lost
        at(sentMs + uniform(50, 2000), [this, record, sentMs] { addCopy(record, sentMs, nowMs_); });
        break;
    default: // acted on late
        // Comes up to 598 s after sending, long past the 30 s time-out, so a record no longer in
        // flight may still gain a copy.
        at(sentMs + uniform(2000, 598000), [this, record, sentMs] { addCopy(record, sentMs, nowMs_); });
        break;
    }
    // Ends only the flight. The send's outcome is left alone, so the next passes still have to
    // find out what became of it.
    at(sentMs + kTimeOutMs, timedOut);
}

// The page edits a stored note, by the server's id it knows: its words or only its level, as the
// server then stamps the note anew.
void UploadRuleWorld::edit(int record) {
    const Entry& edited = entryOf(record);
    // A note that a look-up settled without naming its copy has no id here, so it cannot be
    // edited.
    if (!edited.serverId)
        return;
    const qint64 target = *edited.serverId;
    const auto copy = std::find_if(copies_.begin(), copies_.end(), [target](const Copy& each) { return each.id == target; });
    if (copy == copies_.end())
        return;
    const bool newWords = std::uniform_int_distribution<int>(0, 1)(random_) == 1;
    const QString text = newWords ? (copy->text == kTexts[0] ? kTexts[1] : kTexts[0]) : copy->text;
    Entry entry;
    entry.id = nextId_++;
    entry.kind = Entry::Kind::Note;
    entry.cid = kCustomer;
    entry.content = text;
    entry.time = edited.time;
    // The edit gets a ledger entry of its own that carries the note's id, while the record keeps
    // pointing at its first entry. Code that compares server ids must leave out entries with
    // editOf set, or the note would seem to be stored twice.
    entry.editOf = target;
    entry.serverId = target;
    Send send;
    send.id = nextId_++;
    send.sentAt = seconds(nowMs_);
    send.answeredAt = send.sentAt;
    send.outcome = Send::Outcome::Confirmed;
    entry.sends.append(send);
    ledger_.append(entry);
    copy->text = text;
    // Overwrites the stamp of the first upload, so the timeline no longer shows when the note was
    // made. actedMs stays, as the copy has been there since then.
    copy->time = seconds(nowMs_ + stampOffsetMsAt(nowMs_));
    ServerClock::observe(dateAt(nowMs_), nowMs_, nowMs_ + 200);
}

bool UploadRuleWorld::inFlight(int record) const {
    return records_.at(record).inFlight > 0;
}

// What the server would show, built from copies_ alone and in the order the copies appeared, not
// by stamp. The entities carry no record number, so the weighing has to match them by kind, time
// and content as a device would.
CustomerDetailEntity UploadRuleWorld::timelineAt(qint64 servedMs) const {
    CustomerDetailEntity customer;
    for (const Copy& copy : copies_) {
        if (copy.actedMs > servedMs)
            continue;
        const Record& made = records_.at(copy.record);
        if (made.kind == Entry::Kind::Contact) {
            ContactDetailEntity contact;
            contact.ID = copy.id;
            contact.time = copy.time;
            contact.type = made.contactType;
            contact.srcSalesID = kSales;
            customer.contactdetails.append(contact);
        } else {
            TraceDetailEntity note;
            note.ID = copy.id;
            note.time = copy.time;
            note.salesID = kSales;
            note.content = copy.text;
            customer.clienttracedetails.append(note);
        }
    }
    return customer;
}

// A pass of the worker: each waiting record not on its way is settled, waits, goes again, or
// is looked up with the others of its customer.
void UploadRuleWorld::pass() {
    QList<int> toLookUp;
    // Uploads of one pass go out 100 ms apart, each at a moment of its own.
    qint64 sendAt = nowMs_;
    bool anyLeft = false;
    for (int record = 0; record < records_.size(); ++record) {
        Record& made = records_[record];
        // Leaves out records whose first upload is still to come and those settled with nothing on
        // its way.
        if (made.firstSendMs > nowMs_ || (!made.queued && made.inFlight == 0))
            continue;
        anyLeft = true;
        // Not yet made, or its page's own upload not yet gone.
        if (!made.queued || inFlight(record) || made.entry < 0 || entryOf(record).sends.isEmpty())
            continue;
        const Entry& entry = entryOf(record);
        // With no upload in doubt, as after a refusal, there is nothing to look up and the record
        // goes again at once.
        if (!entry.hasUnanswered()) {
            at(sendAt += 100, [this, record] { send(record); });
            continue;
        }
        // A record that fails this test waits for a later pass: looked up now, it could be judged
        // missing and sent again just before its first copy appears.
        if (!ServerCopyFinder::mayStillBeActedOn(entry, seconds(nowMs_)))
            toLookUp.append(record);
    }
    if (!toLookUp.isEmpty())
        lookUp(toLookUp);
    // Keeps the passes going through a stretch where nothing waits but a later record has yet to
    // go.
    const bool recordsToCome = std::any_of(records_.cbegin(), records_.cend(),
                                           [this](const Record& made) { return made.firstSendMs > nowMs_; });
    // The end bounds the run. A record that never settles would otherwise queue passes for ever
    // and run() would not return.
    if ((anyLeft || recordsToCome) && nowMs_ < endMs_) {
        at(nowMs_ + kPassMs, [this] { pass(); });
    }
}

// The customer's timeline is read; it is served a second later, and the ledger, read after it,
// weighed a second after that, as the worker does.
void UploadRuleWorld::lookUp(const QList<int>& waiting) {
    // Works over three moments: the read goes out now, the timeline is fixed a second later, and
    // the ledger is weighed a second after that. The ledger can therefore know of confirmations
    // that came after the read began, which is why readMs is handed on to the weighing.
    ++lookUps_;
    const qint64 readMs = nowMs_;
    at(readMs + kSecondMs, [this, readMs, waiting] {
        const CustomerDetailEntity customer = timelineAt(nowMs_);
        ServerClock::observe(dateAt(nowMs_ - 500), readMs, nowMs_);
        at(nowMs_ + kSecondMs, [this, readMs, waiting, customer] {
            // Taken before this look-up's own stamps are added further down, so the checks below
            // weigh with the same clocks as the weighing itself.
            const ServerCopyFinder::Clock clock{ServerClock::history(), ServerStampClock::history()};
            const TimelineWeighing::Result result =
                TimelineWeighing::weigh(customer, kSales, ledger_, clock, seconds(readMs), coveredSince_);
            if (settings_.everyOffset) {
                if (const QString differs =
                        EveryStampOffset::disagreement(customer, kSales, ledger_, clock, seconds(readMs), result);
                    !differs.isEmpty())
                    problems_.append(QStringLiteral("the look-up at %1 s: %2").arg((readMs - startMs_) / kSecondMs).arg(differs));
            }
            // What a device that knew how far the stamps lie off the Date would have settled.
            std::optional<ServerCopyFinder::Weighing> knowing;
            // Must come before the sends are marked as disproven below, so that both weighings see
            // the same ledger.
            if (const std::optional<qint64> gap = stampsOffDateKnown())
                knowing = EveryStampOffset::weighedAt(customer, kSales, ledger_, {clock.dates, {}}, seconds(readMs), *gap);
            const bool unseenStep = stepUnseenAt(readMs, !clock.stamps.isEmpty() || !result.stamps.isEmpty());
            ServerStampClock::add(result.stamps);
            for (Entry& entry : ledger_) {
                for (Send& send : entry.sends) {
                    // Only an unanswered send can become disproven; a confirmation or a refusal
                    // stands.
                    if (result.weighing.disproven.contains(send.id) && send.outcome == Send::Outcome::Unanswered)
                        send.outcome = Send::Outcome::Disproven;
                }
            }
            qint64 sendAt = nowMs_;
            for (const int record : waiting) {
                Record& made = records_[record];
                // Two seconds have passed since the pass chose these records, so their state is
                // checked again.
                if (!made.queued || inFlight(record))
                    continue;
                Entry& entry = entryOf(record);
                const ServerCopyFinder::Verdict verdict = result.weighing.verdicts.value(entry.id);
                // Undecided for now: the record stays queued and a later pass looks it up again.
                if (verdict.waitUntil)
                    continue;
                // Stored, named on its copy or, where the look-up cannot single that out, without.
                if (verdict.kind == Kind::Stored) {
                    for (const Entry& other : ledger_) {
                        // Tests verdict.copy first, since two empty ids would compare equal and
                        // report a clash between records that have no named copy.
                        if (verdict.copy && other.serverId == verdict.copy && other.id != entry.id && !other.editOf)
                            problems_.append(QStringLiteral("copy %1 named for two records").arg(*verdict.copy));
                    }
                    // Kept until the end, where a record settled without having a copy is counted
                    // apart from the plain losses if this is set.
                    made.settledPastAnUnseenStep = unseenStep;
                    entry.found = true;
                    entry.serverId = verdict.copy;
                    entry.waiting = false;
                    made.queued = false;
                    if (settings_.edits && made.kind == Entry::Kind::Note &&
                        std::uniform_real_distribution<double>(0, 1)(random_) < 0.4)
                        at(nowMs_ + std::uniform_int_distribution<qint64>(60, 7200)(random_) * kSecondMs,
                           [this, record] { edit(record); });
                    continue;
                }
                // Reached only when the record is about to be sent again, and once set it stays
                // set. If another copy comes of it, knowing the gap would have spared it.
                made.tellable = made.tellable || (knowing && knowing->verdicts.value(entry.id).kind == Kind::Stored);
                at(sendAt += 100, [this, record] { send(record); });
            }
        });
    });
}

UploadRuleWorld::Outcome UploadRuleWorld::run() {
    ServerClock::reset();
    ServerStampClock::reset();
    startMs_ = kStartMs;
    const auto uniform = [this](qint64 from, qint64 to) { return std::uniform_int_distribution<qint64>(from, to)(random_); };
    const auto chance = [this](double share) { return std::uniform_real_distribution<double>(0, 1)(random_) < share; };
    qint64 madeMs = startMs_ + uniform(0, kPassMs);
    qint64 lastMs = madeMs;
    for (int i = 0; i < settings_.records; ++i) {
        Record made;
        // With callsApart set the draw is skipped and every record is a contact of type 1.
        // Otherwise 9 in 20 are of type 1, 4 in 20 of type 2 and 7 in 20 are notes.
        const qint64 kind = settings_.callsApart > 0 ? 0 : uniform(0, 19);
        if (kind < 9) {
            made.contactType = 1;
        } else if (kind < 13) {
            made.contactType = 2;
        } else {
            made.kind = Entry::Kind::Note;
            made.text = kTexts[uniform(0, 1)];
        }
        if (settings_.callsApart > 0) {
            madeMs += settings_.callsApart * kSecondMs;
        } else {
            // Four in ten records follow within two minutes, three in ten within twenty and three
            // in ten within an hour and a half. The odd milliseconds keep the times off whole
            // seconds.
            const qint64 gap = chance(0.4) ? uniform(3, 120) : chance(0.5) ? uniform(120, 1200) : uniform(1200, 5400);
            madeMs += gap * kSecondMs + uniform(0, 999);
        }
        if (settings_.racingReads && chance(0.3)) {
            // Sent half a second before a pass reads the customer, acted on while the read is on
            // its way, and confirmed before the ledger is read.
            const qint64 passesBefore = (madeMs - startMs_) / kPassMs + 1;
            // Passes fall on whole multiples of kPassMs from the start. A record drawn at 250 s
            // has 250 / 120 + 1 = 3, so it moves to 360 - 0.5 = 359.5 s, and the next record's gap
            // counts from there.
            madeMs = startMs_ + passesBefore * kPassMs - 500;
        }
        made.madeMs = madeMs;
        made.firstSendMs = madeMs;
        if (made.kind == Entry::Kind::Note && chance(0.2))
            made.firstSendMs += uniform(3600, 4 * 3600) * kSecondMs;
        // A note held back may go after the last record is made, so the latest first upload
        // decides the end, not the latest making.
        lastMs = std::max(lastMs, made.firstSendMs);
        records_.append(made);
    }
    endMs_ = lastMs + kSettlingMs;
    if (settings_.date != Date::None) {
        // Signed in a minute before: the device knows the server's Date.
        const qint64 signedInMs = startMs_ - 60 * kSecondMs;
        Clock::setNow(QDateTime::fromMSecsSinceEpoch(signedInMs + 300));
        ServerClock::observe(dateAt(signedInMs + 100), signedInMs, signedInMs + 300);
    }
    // Makings are queued only now, when records_ has its full length.
    for (int record = 0; record < records_.size(); ++record) {
        if (record >= settings_.unledgered) {
            at(records_.at(record).madeMs, [this, record] { make(record); });
            continue;
        }
        // Stored at once, before the ledger was kept.
        Record& made = records_[record];
        // Never enters the ledger and counts as settled from the start, so passes skip it and only
        // its copy on the server bears on the others.
        made.queued = false;
        made.firstSendMs = made.madeMs;
        at(made.madeMs + 500, [this, record] { addCopy(record, records_.at(record).madeMs, nowMs_); });
        // Each of these records overwrites the last one's value, so the latest of them decides.
        coveredSince_ = seconds(made.madeMs) + 1;
    }
    at(startMs_, [this] { pass(); });
    while (!events_.empty()) {
        const auto next = events_.begin();
        nowMs_ = next->first;
        const std::function<void()> event = std::move(next->second);
        // Taken out before it runs, so that the queue holds only what is still to come while the
        // handler adds to it.
        events_.erase(next);
        Clock::setNow(QDateTime::fromMSecsSinceEpoch(nowMs_));
        event();
    }

    Outcome outcome;
    outcome.records = int(records_.size());
    outcome.lookUps = lookUps_;
    outcome.problems = problems_;
    for (int record = 0; record < records_.size(); ++record) {
        const Record& made = records_.at(record);
        const auto copies =
            std::count_if(copies_.cbegin(), copies_.cend(), [record](const Copy& copy) { return copy.record == record; });
        // A record still waiting at the end is not counted as lost, even without a copy, since the
        // device has not given it up.
        if (made.queued) {
            ++outcome.stillQueued;
        } else if (copies == 0 && made.settledPastAnUnseenStep) {
            ++outcome.lostToUnseenSteps;
        } else if (copies == 0) {
            ++outcome.lost;
            outcome.problems.append(QStringLiteral("record %1 (made at %2 s) lost").arg(record).arg((made.madeMs - startMs_) / kSecondMs));
        }
        // Three copies count as two duplicates; a record without a copy would give -1 and is held
        // at 0.
        outcome.duplicates += int(std::max<qsizetype>(0, copies - 1));
        if (made.tellable)
            outcome.tellableDuplicates += int(std::max<qsizetype>(0, copies - 1));
    }

    Clock::setNow(std::nullopt);
    ServerClock::reset();
    ServerStampClock::reset();
    return outcome;
}
