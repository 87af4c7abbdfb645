#include "data/sync/StampStepHistories.h"

#include "data/sync/DistanceQuestions.h"
#include "data/sync/KindAtOffsets.h"
#include "data/sync/TimelineWeighing.h"

#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using Entry = UploadLedgerEntry;
using Send = UploadLedgerSend;
using Verdict = ServerCopyFinder::Verdict;
using Weighing = ServerCopyFinder::Weighing;

constexpr qint64 kSecondMs = 1000;
constexpr qint64 kBound = TimelineWeighing::kStampsOffDateBound;

bool settledAnything(const Weighing& weighing) {
    return !weighing.disproven.isEmpty() ||
           std::any_of(weighing.verdicts.cbegin(), weighing.verdicts.cend(),
                       [](const Verdict& verdict) { return verdict.kind != Verdict::Kind::Unsure; });
}

} // namespace

StampStepHistories::StampStepHistories(const CustomerDetailEntity& customer, qint64 sid, Ledgers ledgers,
                                       ServerCopyFinder::Clock clock, qint64 readAt, qint64 coveredSince,
                                       std::optional<qint64> placedFromMs)
    : customer_(customer), sid_(sid), ledgers_(std::move(ledgers)), clock_(std::move(clock)), readAt_(readAt),
      coveredSince_(coveredSince), placedFromMs_(placedFromMs) {
    // Where a copy comes into or goes out of a span is told by the Date alone: an observation of
    // the stamps widens a span by a distance no offset moves.
    ServerCopyFinder::Clock atDate = clock_.withStampsOffDate(0, 0);
    atDate.stamps.clear();
    atDate.stampsTriedWithinMs = kBound * kSecondMs;
    // Where the copies placed the stamps, an upload acted on before the step lies by the Date and
    // the offset before it alone.
    const bool byDateAlone = clock_.stamps.isEmpty() || placedFromMs_;
    QSet<qint64> edited;
    for (const Entry& entry : ledgers_.named) {
        if (entry.editOf)
            edited.insert(*entry.editOf);
    }
    for (qsizetype kind = 0; kind < ledgers_.kindsByTime.size(); ++kind) {
        const QList<Entry>& entries = ledgers_.kindsByTime.at(kind);
        QList<ServerCopyFinder::Copy> copies =
            ServerCopyFinder::copiesOf(customer_, sid_, entries.first(), ledgers_.byTime);
        std::sort(copies.begin(), copies.end(),
                  [](const ServerCopyFinder::Copy& a, const ServerCopyFinder::Copy& b) { return a.time < b.time; });
        unknownUntil_.append(
            ServerCopyFinder::layoutOf(copies, entries, clock_.withStampsOffDate(0, 0), readAt_, coveredSince_)
                .unknownUntil);
        const QList<ServerCopyFinder::Copy> byAnyId = ServerCopyFinder::copiesOf(customer_, sid_, entries.first(), {});
        copiesByTime_.append(copies);
        for (const Entry& entry : entries) {
            if (entry.editOf)
                continue;
            for (const Send& send : entry.sends) {
                if (!send.mayHaveLeftACopy())
                    continue;
                // Its span told by the Date alone is its whole span only while nothing observed of
                // the stamps widens it: only then does one holding no copy rule an offset out.
                const bool confirmed = send.outcome == Send::Outcome::Confirmed && send.answeredAt &&
                                       *send.answeredAt < readAt_ && !entry.found &&
                                       ledgers_.explainedSomewhere.at(kind) && byDateAlone;
                Member member{send.sentAt * kSecondMs,
                              ServerCopyFinder::actedByMs(send),
                              int(kind),
                              ServerCopyFinder::spanOf(entry, send, atDate),
                              placedFromMs_ ? ServerCopyFinder::spanOf(entry, send, clock_) : ServerCopyFinder::Span{},
                              confirmed && !entry.serverId,
                              {}};
                // Confirmed with the id of its copy, the record's only confirmed upload, unedited:
                // that copy is the one this upload left, wherever its others left theirs.
                const auto wasConfirmed = [](const Send& each) { return each.outcome == Send::Outcome::Confirmed; };
                if (confirmed && entry.serverId && !edited.contains(*entry.serverId) &&
                    std::count_if(entry.sends.cbegin(), entry.sends.cend(), wasConfirmed) == 1) {
                    const auto own = std::find_if(byAnyId.cbegin(), byAnyId.cend(),
                                                  [&entry](const ServerCopyFinder::Copy& copy) {
                                                      return copy.id == *entry.serverId;
                                                  });
                    if (own != byAnyId.cend())
                        member.ownCopyTime = own->time;
                }
                members_.append(member);
            }
        }
    }
}

ServerCopyFinder::Weighing StampStepHistories::narrowed(Weighing agreed) const {
    if (!settledAnything(agreed))
        return agreed;
    // The spans widened by the whole bound, each kind told from its windows of the copies.
    std::vector<std::unique_ptr<KindAtOffsets>> widened;
    QHash<qint64, KindAtOffsets*> widenedOf;
    for (const QList<Entry>& kind : ledgers_.kinds) {
        widened.push_back(std::make_unique<KindAtOffsets>(
            ServerCopyFinder::copiesOf(customer_, sid_, kind.first(), ledgers_.named), kind, widenedClock(), readAt_,
            coveredSince_));
        for (const qint64 entryId : widened.back()->entries())
            widenedOf.insert(entryId, widened.back().get());
    }
    const auto widenedKind = [&widenedOf](qint64 entryId) {
        KindAtOffsets* kind = widenedOf.value(entryId);
        return kind ? kind->kindOf(entryId) : Verdict::Kind::Unsure;
    };
    const QHash<qint64, QSet<qint64>> within = copiesWithinWidened();
    // The widened spans hold whatever any history explains the copies with, so what they settle
    // alike every history that explains the copies settles so; a history need not explain a kind
    // no single offset explains, so its records are weighed history by history.
    QSet<qint64> unexplained;
    QSet<qint64> unexplainedSends;
    for (qsizetype kind = 0; kind < ledgers_.kindsByTime.size(); ++kind) {
        if (ledgers_.explainedSomewhere.at(kind))
            continue;
        for (const Entry& entry : ledgers_.kindsByTime.at(kind)) {
            unexplained.insert(entry.id);
            for (const Send& send : entry.sends)
                unexplainedSends.insert(send.id);
        }
    }
    QSet<qint64> openKind;
    QSet<qint64> openName;
    for (auto it = agreed.verdicts.cbegin(); it != agreed.verdicts.cend(); ++it) {
        if (it.value().kind == Verdict::Kind::Unsure)
            continue;
        const Verdict::Kind underAll = widenedKind(it.key());
        if (underAll != it.value().kind || unexplained.contains(it.key()))
            openKind.insert(it.key());
        // Stored under the widened spans, with no other copy of its kind where any of its uploads
        // could have left one, it is named alike under every history.
        if (it.value().copy && (underAll != Verdict::Kind::Stored || unexplained.contains(it.key()) ||
                                within.value(it.key()) != QSet<qint64>{*it.value().copy}))
            openName.insert(it.key());
    }
    QSet<qint64> openSends;
    for (const qint64 send : agreed.disproven) {
        if (unexplainedSends.contains(send) ||
            std::none_of(widened.cbegin(), widened.cend(), [send](const std::unique_ptr<KindAtOffsets>& kind) {
                return kind->weighsSend(send) && kind->disproven(send);
            }))
            openSends.insert(send);
    }
    const auto unsettle = [&](qint64 entryId) {
        Verdict& verdict = agreed.verdicts[entryId];
        verdict.kind = Verdict::Kind::Unsure;
        verdict.copy.reset();
        verdict.waitUntil = waitOf(entryId);
        openName.remove(entryId);
    };
    const auto undisprove = [&agreed](const QSet<qint64>& sends) {
        agreed.disproven.removeIf([&sends](qint64 send) { return sends.contains(send); });
    };
    // Which copy a history names a record on hangs on how the spans on the two sides of its step
    // meet, which asks the gap between the distances of every pair of them: too many histories to
    // weigh where the ledger is complete. There a record the widened spans do not single a copy
    // out for is stored without a name; where it is not, that meeting tells the bound too, and
    // is asked.
    const bool chains = coveredSince_ > 0;
    if (!chains) {
        for (const qint64 entryId : std::as_const(openName))
            agreed.verdicts[entryId].copy.reset();
        openName.clear();
    }
    if (openKind.isEmpty() && openName.isEmpty() && openSends.isEmpty())
        return agreed;
    const std::optional<QList<History>> histories = this->histories(chains);
    if (!histories) {
        for (const qint64 entryId : std::as_const(openKind))
            unsettle(entryId);
        for (const qint64 entryId : std::as_const(openName))
            agreed.verdicts[entryId].copy.reset();
        undisprove(openSends);
        return agreed;
    }
    for (const History& history : *histories) {
        if (openKind.isEmpty() && openName.isEmpty() && openSends.isEmpty())
            break;
        const ServerCopyFinder::Clock clock = clockOf(history);
        if (!explains(clock))
            continue;
        const Weighing at =
            TimelineWeighing::weighKinds(customer_, sid_, ledgers_.named, ledgers_.kinds, clock, readAt_, coveredSince_);
        for (auto it = openKind.begin(); it != openKind.end();) {
            if (at.verdicts.value(*it).kind == agreed.verdicts.value(*it).kind) {
                ++it;
                continue;
            }
            unsettle(*it);
            it = openKind.erase(it);
        }
        for (auto it = openName.begin(); it != openName.end();) {
            if (at.verdicts.value(*it).copy == agreed.verdicts.value(*it).copy) {
                ++it;
                continue;
            }
            agreed.verdicts[*it].copy.reset();
            it = openName.erase(it);
        }
        QSet<qint64> left;
        for (auto it = openSends.begin(); it != openSends.end();) {
            if (at.disproven.contains(*it)) {
                ++it;
                continue;
            }
            left.insert(*it);
            it = openSends.erase(it);
        }
        undisprove(left);
    }
    return agreed;
}

// Every history of one step worth weighing, or none where that is too much work. The step splits
// the uploads where it falls between two of their actings; an upload the server may have acted
// on on both sides of it belongs to both. Where the copies placed the stamps, the step lies before
// the first observation of them, and from it on the stamps lie where placed.
std::optional<QList<StampStepHistories::History>> StampStepHistories::histories(bool chains) const {
    std::vector<qint64> times;
    for (const Member& member : members_) {
        for (const qint64 time : {member.sentMs, member.sentMs + 1, member.actedByMs, member.actedByMs + 1}) {
            if (!placedFromMs_ || time <= *placedFromMs_)
                times.push_back(time);
        }
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    if (qint64(times.size()) * members_.size() > kMostWork)
        return std::nullopt;
    // Where the stamps are placed after the step, the distance furthest ahead of the Date there.
    const std::optional<qint64> placedAfter =
        placedFromMs_ ? std::optional<qint64>((clock_.stampsOffDateHighMs + kSecondMs - 1) / kSecondMs) : std::nullopt;
    QList<History> histories;
    qint64 work = 0;
    std::pair<int, int> split{-1, -1};
    for (const qint64 atMs : times) {
        QList<int> early;
        QList<int> late;
        QList<int> earlyConfirmed;
        QList<int> lateConfirmed;
        std::pair<int, int> counted{0, 0};
        for (int at = 0; at < members_.size(); ++at) {
            const Member& member = members_.at(at);
            const bool before = member.actedByMs <= atMs;
            const bool after = member.sentMs >= atMs;
            if (!after)
                early.append(at);
            if (!before)
                late.append(at);
            if (before) {
                ++counted.first;
                if (member.confirmed || member.ownCopyTime)
                    earlyConfirmed.append(at);
            }
            if (after) {
                ++counted.second;
                if (member.confirmed || member.ownCopyTime)
                    lateConfirmed.append(at);
            }
        }
        if (early.isEmpty() || (late.isEmpty() && !placedFromMs_) || counted == split)
            continue;
        split = counted;
        std::optional<DistanceQuestions> questions = questionsOf(early, placedFromMs_ ? QList<int>() : late, chains);
        // Placed, the uploads after the step stay where the stamps put them.
        for (int at = 0; questions && placedFromMs_ && at < members_.size(); ++at) {
            if (early.contains(at))
                continue;
            for (const int moved : chains ? early : QList<int>()) {
                if (members_.at(moved).kind == members_.at(at).kind)
                    questions->spanMeetsFixed(DistanceQuestions::Side::Before, members_.at(moved).span,
                                              members_.at(at).placedSpan);
            }
            if (coveredSince_ > 0)
                questions->fixedStartPastBound(members_.at(at).placedSpan.from, unknownUntil_.at(members_.at(at).kind));
        }
        if (!questions)
            return std::nullopt;
        const QList<qint64> befores = pinned(questions->before(placedAfter), earlyConfirmed);
        if (placedFromMs_) {
            work += befores.size() * members_.size();
            if (work > kMostWork)
                return std::nullopt;
            for (const qint64 before : befores)
                histories.append({atMs, before, std::nullopt});
            continue;
        }
        for (const qint64 before : befores) {
            const QList<qint64> afters = pinned(questions->after(before), lateConfirmed);
            work += afters.size() * members_.size();
            if (work > kMostWork)
                return std::nullopt;
            for (const qint64 after : afters) {
                if (before != after)
                    histories.append({atMs, before, after});
            }
        }
    }
    return histories;
}

// What the weighing asks of the distances before and after a step, the uploads `early` moving
// with the one before it and `late` with the one after: which copies of its kind each span holds,
// and its own copy where its id names it; where the ledger is not complete from the start, which
// copies lie at or before the latest time a record made before may have left one, and which spans
// start past it. None where telling them is already too much work.
std::optional<DistanceQuestions> StampStepHistories::questionsOf(const QList<int>& early, const QList<int>& late,
                                                                 bool chains) const {
    DistanceQuestions questions(kBound);
    const auto byTime = [](const ServerCopyFinder::Copy& copy, qint64 time) { return copy.time < time; };
    for (const auto& [side, members] : {std::pair{DistanceQuestions::Side::Before, &early},
                                        std::pair{DistanceQuestions::Side::After, &late}}) {
        for (const int at : *members) {
            const Member& member = members_.at(at);
            const QList<ServerCopyFinder::Copy>& copies = copiesByTime_.at(member.kind);
            for (auto copy = std::lower_bound(copies.cbegin(), copies.cend(), member.span.from - kBound, byTime);
                 copy != copies.cend() && copy->time <= member.span.to + kBound; ++copy)
                questions.copyInSpan(side, member.span, copy->time);
            if (member.ownCopyTime)
                questions.copyInSpan(side, member.span, *member.ownCopyTime);
            if (coveredSince_ > 0)
                questions.spanStartPastBound(side, member.span.from, unknownUntil_.at(member.kind));
            if (questions.size() > kMostWork)
                return std::nullopt;
        }
    }
    for (qsizetype kind = 0; kind < copiesByTime_.size() && coveredSince_ > 0; ++kind) {
        for (const ServerCopyFinder::Copy& copy : copiesByTime_.at(kind))
            questions.copyWithinBound(copy.time, unknownUntil_.at(kind));
    }
    // Which uploads of a kind on either side form a chain, and in what order: it tells which copy
    // one explanation gives a record, and, where the ledger is not complete, whether a chain
    // reaches back past its bound; whether a record is stored or an upload left nothing it does
    // not tell otherwise.
    for (const int first : chains ? early : QList<int>()) {
        for (const int second : late) {
            const Member& one = members_.at(first);
            const Member& other = members_.at(second);
            if (one.kind == other.kind)
                questions.spansMeet(one.span, other.span);
        }
        if (questions.beforeCount() > kMostWork)
            return std::nullopt;
    }
    return questions;
}

// Of `points`, the distances at which every upload of `confirmedSide` finds a copy in its span:
// its own, where its id names it, else one of its kind.
QList<qint64> StampStepHistories::pinned(const QList<qint64>& points, const QList<int>& confirmedSide) const {
    const auto byTime = [](const ServerCopyFinder::Copy& copy, qint64 time) { return copy.time < time; };
    QList<qint64> kept;
    for (const qint64 point : points) {
        if (std::all_of(confirmedSide.cbegin(), confirmedSide.cend(), [&](int at) {
                const Member& member = members_.at(at);
                const ServerCopyFinder::Span span{member.span.from + point, member.span.to + point};
                if (member.ownCopyTime)
                    return span.holds(*member.ownCopyTime);
                const QList<ServerCopyFinder::Copy>& copies = copiesByTime_.at(member.kind);
                const auto copy = std::lower_bound(copies.cbegin(), copies.cend(), span.from, byTime);
                return copy != copies.cend() && copy->time <= span.to;
            }))
            kept.append(point);
    }
    return kept;
}

// The clock with the stamps stepped as `history` has them. A copy is this device's to explain
// where any offset or history within the bound could place an upload's copy: the same copies as
// under every single offset.
ServerCopyFinder::Clock StampStepHistories::clockOf(const History& history) const {
    ServerCopyFinder::Clock clock = clock_.withStampsOffDate(history.before * kSecondMs, history.before * kSecondMs);
    clock.stampsStepAtMs = history.atMs;
    clock.stampsOffDateAfterStepLowMs = history.after ? *history.after * kSecondMs : clock_.stampsOffDateLowMs;
    clock.stampsOffDateAfterStepHighMs = history.after ? *history.after * kSecondMs : clock_.stampsOffDateHighMs;
    clock.stampsObservedFromStep = placedFromMs_.has_value();
    clock.stampsTriedWithinMs = kBound * kSecondMs;
    return clock;
}

// Whether `clock` explains the copies of every kind some single offset explains.
bool StampStepHistories::explains(const ServerCopyFinder::Clock& clock) const {
    for (qsizetype kind = 0; kind < ledgers_.kindsByTime.size(); ++kind) {
        if (ledgers_.explainedSomewhere.at(kind) &&
            !ServerCopyFinder::weigh(copiesByTime_.at(kind), ledgers_.kindsByTime.at(kind), clock, readAt_, coveredSince_)
                 .explained)
            return false;
    }
    return true;
}

// The clock with every span widened by the whole bound, where the copies placed the stamps only
// those the server may have acted on before the first observation of them: it stands for every
// history of one step.
ServerCopyFinder::Clock StampStepHistories::widenedClock() const {
    ServerCopyFinder::Clock widened =
        clock_.withStampsOffDate(std::min(-kBound * kSecondMs, clock_.stampsOffDateLowMs),
                                 std::max(kBound * kSecondMs, clock_.stampsOffDateHighMs));
    if (placedFromMs_) {
        widened.stampsStepAtMs = *placedFromMs_;
        widened.stampsOffDateAfterStepLowMs = clock_.stampsOffDateLowMs;
        widened.stampsOffDateAfterStepHighMs = clock_.stampsOffDateHighMs;
    }
    return widened;
}

// By record, the copies of its kind that lie where any of its uploads could have left one under
// the spans widened by the whole bound.
QHash<qint64, QSet<qint64>> StampStepHistories::copiesWithinWidened() const {
    QHash<qint64, QSet<qint64>> within;
    for (const QList<Entry>& kind : ledgers_.kinds) {
        const ServerCopyFinder::Layout layout = ServerCopyFinder::layoutOf(
            ServerCopyFinder::copiesOf(customer_, sid_, kind.first(), ledgers_.named), kind,
            widenedClock(), readAt_, coveredSince_);
        const auto byTime = [](const ServerCopyFinder::Copy& copy, qint64 time) { return copy.time < time; };
        for (const ServerCopyFinder::Upload& upload : layout.uploads) {
            QSet<qint64>& copies = within[upload.entryId];
            for (auto copy = std::lower_bound(layout.copies.cbegin(), layout.copies.cend(), upload.span.from, byTime);
                 copy != layout.copies.cend() && copy->time <= upload.span.to && copies.size() < 2; ++copy)
                copies.insert(copy->id);
        }
    }
    return within;
}

// Until no upload of the kind of `entryId` may still be acted on, where one may.
std::optional<qint64> StampStepHistories::waitOf(qint64 entryId) const {
    for (const QList<Entry>& kind : ledgers_.kinds) {
        if (std::none_of(kind.cbegin(), kind.cend(), [entryId](const Entry& entry) { return entry.id == entryId; }))
            continue;
        std::optional<qint64> until;
        for (const Entry& entry : kind) {
            for (const Send& send : entry.sends) {
                if (ServerCopyFinder::mayStillBeActedOn(send, readAt_))
                    until = std::max(until.value_or(0), send.sentAt + ServerCopyFinder::kLate +
                                                            ServerCopyFinder::kSecondsSlack + 1);
            }
        }
        return until;
    }
    return std::nullopt;
}
