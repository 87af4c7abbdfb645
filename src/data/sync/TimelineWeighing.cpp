#include "data/sync/TimelineWeighing.h"

#include "data/sync/DistanceQuestions.h"
#include "data/sync/KindAtOffsets.h"
#include "data/sync/StampStepHistories.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Entry = UploadLedgerEntry;
using Send = UploadLedgerSend;
using Verdict = ServerCopyFinder::Verdict;
using Weighing = ServerCopyFinder::Weighing;

constexpr qint64 kSecondMs = 1000;
constexpr qint64 kBound = TimelineWeighing::kStampsOffDateBound;

// The ledger's entries split by kind, each kind in the ledger's order.
QList<QList<Entry>> kindsOf(QList<Entry> rest) {
    QList<QList<Entry>> kinds;
    while (!rest.isEmpty()) {
        const Entry like = rest.first();
        const auto ofKind =
            std::stable_partition(rest.begin(), rest.end(), [&like](const Entry& entry) { return entry.sameKindAs(like); });
        kinds.append(QList<Entry>(rest.begin(), ofKind));
        rest.erase(rest.begin(), ofKind);
    }
    return kinds;
}

// `kind` without the notes an edit changed since: a server may stamp a note anew when it is
// edited, so its copy no longer tells when its first upload was acted on.
QList<Entry> unedited(const QList<Entry>& kind, const QList<Entry>& ledger) {
    QSet<qint64> edited;
    for (const Entry& entry : ledger) {
        if (entry.editOf)
            edited.insert(*entry.editOf);
    }
    QList<Entry> kept;
    std::copy_if(kind.cbegin(), kind.cend(), std::back_inserter(kept),
                 [&edited](const Entry& entry) { return !entry.serverId || !edited.contains(*entry.serverId); });
    return kept;
}

// The stamps `shift` seconds off the Date, as each offset is tried.
ServerCopyFinder::Clock triedAt(const ServerCopyFinder::Clock& clock, qint64 shift) {
    ServerCopyFinder::Clock tried = clock.withStampsOffDate(shift * kSecondMs, shift * kSecondMs);
    tried.stampsTriedWithinMs = kBound * kSecondMs;
    return tried;
}

// The offsets of the stamps off the Date, in whole seconds within the bound, at which what the
// weighing asks can change (DistanceQuestions): a copy in an upload's span; where the ledger is
// not complete from its start, a copy at or before the latest time a record made before can have
// left one (it moves with an offset ahead of the Date), and a span starting past it. Between two
// of them every answer is the same. Each distinct span is asked of each distinct copy time once.
// `clock` places the spans by the Date alone; `bounded` places that time, the stamps'
// observations counted. None where too many would matter.
QList<qint64> shiftsThatMatter(const CustomerDetailEntity& customer, qint64 sid, const QList<Entry>& ledger,
                               const QList<QList<Entry>>& kinds, const ServerCopyFinder::Clock& clock,
                               const ServerCopyFinder::Clock& bounded, qint64 readAt, qint64 coveredSince) {
    constexpr DistanceQuestions::Side kAll = DistanceQuestions::Side::Before;
    DistanceQuestions questions(kBound);
    for (const QList<Entry>& kind : kinds) {
        const QList<ServerCopyFinder::Copy> copies = ServerCopyFinder::copiesOf(customer, sid, kind.first(), ledger);
        QList<qint64> times;
        for (const ServerCopyFinder::Copy& copy : copies)
            times.append(copy.time);
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
        QList<ServerCopyFinder::Span> spans;
        for (const Entry& entry : kind) {
            if (entry.editOf)
                continue;
            for (const Send& send : entry.sends) {
                if (send.mayHaveLeftACopy())
                    spans.append(ServerCopyFinder::spanOf(entry, send, clock));
            }
        }
        const auto bySpan = [](const ServerCopyFinder::Span& a, const ServerCopyFinder::Span& b) {
            return std::pair(a.from, a.to) < std::pair(b.from, b.to);
        };
        std::sort(spans.begin(), spans.end(), bySpan);
        spans.erase(std::unique(spans.begin(), spans.end(),
                                [](const ServerCopyFinder::Span& a, const ServerCopyFinder::Span& b) {
                                    return a.from == b.from && a.to == b.to;
                                }),
                    spans.end());
        const bool incomplete = coveredSince > 0;
        const qint64 unknownUntil =
            incomplete ? ServerCopyFinder::layoutOf(copies, kind, triedAt(bounded, 0), readAt, coveredSince).unknownUntil : 0;
        for (const qint64 time : times) {
            if (incomplete)
                questions.copyWithinBound(time, unknownUntil);
        }
        for (const ServerCopyFinder::Span& span : spans) {
            for (const qint64 time : times)
                questions.copyInSpan(kAll, span, time);
            if (incomplete)
                questions.spanStartPastBound(kAll, span.from, unknownUntil);
            if (questions.size() > TimelineWeighing::kMostShifts)
                return {};
        }
    }
    return questions.single();
}

bool sameIds(const QList<ServerCopyFinder::Copy>& a, const QList<ServerCopyFinder::Copy>& b) {
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const ServerCopyFinder::Copy& x, const ServerCopyFinder::Copy& y) { return x.id == y.id; });
}

bool sameNames(const QList<Entry>& a, const QList<Entry>& b) {
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const Entry& x, const Entry& y) { return x.serverId == y.serverId; });
}

// Keeps the offset `shifts` tries at `at` in `kept`, ranges of whole seconds in ascending order:
// it stands for every offset up to the next tried, as between them the spans hold the same copies.
void keep(QList<ServerCopyFinder::Span>& kept, const QList<qint64>& shifts, qsizetype at) {
    const qint64 to = at + 1 < shifts.size() ? shifts.at(at + 1) - 1 : kBound;
    if (!kept.isEmpty() && kept.last().to + 1 == shifts.at(at))
        kept.last().to = to;
    else
        kept.append({shifts.at(at), to});
}

// The indices of the offsets of `shifts` still possible: those under which every kind some offset
// explains is explained (`explainedAt`, by offset and then by kind), each kept in `kept`.
// `everExplained` gets, by kind, whether any offset explains it: a kind none explains (another
// device's copies, or a copy only an edit names) rules out none.
QList<qsizetype> possibleAt(const QList<QList<bool>>& explainedAt, const QList<qint64>& shifts, qsizetype kinds,
                            QList<bool>& everExplained, QList<ServerCopyFinder::Span>& kept) {
    everExplained = QList<bool>(kinds, false);
    for (const QList<bool>& explained : explainedAt) {
        for (qsizetype kind = 0; kind < kinds; ++kind)
            everExplained[kind] = everExplained.at(kind) || explained.at(kind);
    }
    QList<qsizetype> possible;
    for (qsizetype at = 0; at < shifts.size(); ++at) {
        bool explains = true;
        for (qsizetype kind = 0; kind < kinds; ++kind)
            explains = explains && (explainedAt.at(at).at(kind) || !everExplained.at(kind));
        if (!explains)
            continue;
        possible.append(at);
        keep(kept, shifts, at);
    }
    return possible;
}

// Of `candidates`, the stored records of one kind and the copy the first offset of `possible`
// names each on, those every other offset of `possible` names on the same copy. The kind is
// weighed again only at an offset where the copies its spans hold changed, and no further once
// no candidate is left: a record stored on one copy under one offset and another under the next
// is stored without a name, its copy weighed by time in later look-ups.
QHash<qint64, qint64> namedAtEveryShift(QHash<qint64, qint64> candidates,
                                        const QList<ServerCopyFinder::Copy>& copies, const QList<Entry>& kind,
                                        const ServerCopyFinder::Clock& clock, const QList<qint64>& possible,
                                        qint64 readAt, qint64 coveredSince) {
    std::vector<qint64> times;
    for (const ServerCopyFinder::Copy& copy : copies)
        times.push_back(copy.time);
    std::sort(times.begin(), times.end());
    const auto index = [&times](qint64 time) {
        return qint64(std::upper_bound(times.cbegin(), times.cend(), time) - times.cbegin());
    };
    QList<qint64> weighedWith;
    for (qsizetype at = 1; at < possible.size() && !candidates.isEmpty(); ++at) {
        const ServerCopyFinder::Clock tried = triedAt(clock, possible.at(at));
        const ServerCopyFinder::Layout layout =
            ServerCopyFinder::layoutOf(copies, kind, tried, readAt, coveredSince);
        QList<qint64> holds{index(layout.unknownUntil), layout.guessed ? 1 : 0};
        for (const ServerCopyFinder::Upload& upload : layout.uploads)
            holds << index(upload.span.from - 1) << index(upload.span.to);
        if (holds == weighedWith)
            continue;
        weighedWith = holds;
        const Weighing weighed = ServerCopyFinder::weigh(copies, kind, tried, readAt, coveredSince);
        for (auto it = candidates.begin(); it != candidates.end();)
            it = weighed.verdicts.value(it.key()).copy != it.value() ? candidates.erase(it) : std::next(it);
    }
    return candidates;
}

// What the weighings at every offset of `shifts` still possible agree on: a record stored, or
// not, where all say so (named only where every one names the same copy); an upload disproven
// where all show it left nothing. Any other record is sent again, after the longest wait any offset asks. Those
// under which some copy is left unexplained, found records weighed by time (`kindsByTime`), are
// ruled out; a kind no offset explains (another device's copies, or a copy only an edit names)
// rules out none: its own records are sent again under every one.
//
// Only the first offset still possible is weighed whole, for the copies it names; at the others
// each kind is told from its layout (KindAtOffsets), and only what is still open: a record no
// longer settled alike, or an upload no longer disproven by all, is asked no more.
Weighing agreedAtEveryShift(const CustomerDetailEntity& customer, qint64 sid, const QList<Entry>& named,
                            const QList<QList<Entry>>& kinds, const QList<Entry>& namedByTime,
                            const QList<QList<Entry>>& kindsByTime, const ServerCopyFinder::Clock& clock,
                            const QList<qint64>& shifts, qint64 readAt, qint64 coveredSince,
                            QList<ServerCopyFinder::Span>& kept, QList<bool>& everExplained) {
    const ServerCopyFinder::Clock atDate = triedAt(clock, 0);
    std::vector<std::shared_ptr<KindAtOffsets>> byTime;
    QList<QList<ServerCopyFinder::Copy>> copiesByTime;
    for (const QList<Entry>& kind : kindsByTime) {
        copiesByTime.append(ServerCopyFinder::copiesOf(customer, sid, kind.first(), namedByTime));
        byTime.push_back(std::make_shared<KindAtOffsets>(copiesByTime.last(), kind, atDate, readAt, coveredSince));
    }
    QList<QList<bool>> explainedAt;
    for (const qint64 shift : shifts) {
        explainedAt.append(QList<bool>());
        for (qsizetype kind = 0; kind < kindsByTime.size(); ++kind) {
            byTime.at(size_t(kind))->moveTo(shift);
            explainedAt.last().append(byTime.at(size_t(kind))->explained());
        }
    }
    QList<qint64> possible;
    for (const qsizetype at : possibleAt(explainedAt, shifts, kindsByTime.size(), everExplained, kept))
        possible.append(shifts.at(at));

    // Weighed by the names look-ups gave, the same as by time where no name was given.
    std::vector<std::shared_ptr<KindAtOffsets>> byName;
    QHash<qint64, KindAtOffsets*> kindOfEntry;
    for (qsizetype kind = 0; kind < kinds.size(); ++kind) {
        const QList<ServerCopyFinder::Copy> copies =
            ServerCopyFinder::copiesOf(customer, sid, kinds.at(kind).first(), named);
        byName.push_back(sameIds(copies, copiesByTime.at(kind)) && sameNames(kinds.at(kind), kindsByTime.at(kind))
                             ? byTime.at(size_t(kind))
                             : std::make_shared<KindAtOffsets>(copies, kinds.at(kind), atDate, readAt, coveredSince));
        for (const qint64 entry : byName.back()->entries())
            kindOfEntry.insert(entry, byName.back().get());
    }
    const auto kindAt = [&kindOfEntry](qint64 entry, qint64 shift) {
        KindAtOffsets* kind = kindOfEntry.value(entry);
        kind->moveTo(shift);
        return kind->kindOf(entry);
    };
    const auto disprovenAt = [&byName](qint64 send, qint64 shift) {
        for (const std::shared_ptr<KindAtOffsets>& kind : byName) {
            if (kind->weighsSend(send)) {
                kind->moveTo(shift);
                return kind->disproven(send);
            }
        }
        return false;
    };

    const QList<qint64>& base = possible.isEmpty() ? shifts : possible;
    const Weighing first = TimelineWeighing::weighKinds(customer, sid, named, kinds, triedAt(clock, base.first()), readAt, coveredSince);
    // The records every offset weighed so far settles alike, and those some offset leaves unsure.
    QHash<qint64, Verdict::Kind> settled;
    QSet<qint64> unsureSomewhere;
    for (auto it = first.verdicts.cbegin(); it != first.verdicts.cend(); ++it) {
        if (it.value().kind == Verdict::Kind::Unsure)
            unsureSomewhere.insert(it.key());
        else if (!possible.isEmpty())
            settled.insert(it.key(), it.value().kind);
    }
    Weighing agreed;
    if (!possible.isEmpty())
        agreed.disproven = first.disproven;
    for (qsizetype at = 1; at < possible.size() && (!settled.isEmpty() || !agreed.disproven.isEmpty()); ++at) {
        const qint64 shift = possible.at(at);
        for (auto it = settled.begin(); it != settled.end();) {
            const Verdict::Kind kind = kindAt(it.key(), shift);
            if (kind == Verdict::Kind::Unsure)
                unsureSomewhere.insert(it.key());
            it = kind == it.value() ? std::next(it) : settled.erase(it);
        }
        agreed.disproven.removeIf([&](qint64 send) { return !disprovenAt(send, shift); });
    }
    QHash<qint64, qint64> namedAlike;
    for (qsizetype kind = 0; kind < kinds.size() && possible.size() > 1; ++kind) {
        QHash<qint64, qint64> candidates;
        for (const Entry& entry : kinds.at(kind)) {
            if (const std::optional<qint64> copy = first.verdicts.value(entry.id).copy)
                candidates.insert(entry.id, *copy);
        }
        if (!candidates.isEmpty())
            namedAlike.insert(namedAtEveryShift(candidates,
                                                ServerCopyFinder::copiesOf(customer, sid, kinds.at(kind).first(), named),
                                                kinds.at(kind), clock, possible, readAt, coveredSince));
    }
    for (auto it = first.verdicts.cbegin(); it != first.verdicts.cend(); ++it) {
        Verdict verdict = it.value();
        if (possible.size() > 1 && !namedAlike.contains(it.key()))
            verdict.copy.reset();
        if (!settled.contains(it.key())) {
            verdict.kind = Verdict::Kind::Unsure;
            verdict.copy.reset();
            if (const std::optional<qint64> until = kindOfEntry.value(it.key())->waitUntil(it.key())) {
                for (qsizetype at = 0; at < shifts.size() && !unsureSomewhere.contains(it.key()); ++at) {
                    if (kindAt(it.key(), shifts.at(at)) == Verdict::Kind::Unsure)
                        unsureSomewhere.insert(it.key());
                }
                if (unsureSomewhere.contains(it.key()))
                    verdict.waitUntil = std::max(verdict.waitUntil.value_or(0), *until);
            }
        }
        agreed.verdicts.insert(it.key(), verdict);
    }
    return agreed;
}

// How far the stamps lie off the Date, from what each observation of the stamps and the Date
// about it tell: the Date's stretches about its time, and the estimate its upload went out with
// (kept beside it in the ledger, so that a setting of the device's clock since moves neither); the
// hull of every one of them, as the stamps may have stepped apart from the Date between; nothing
// when no observation of the stamps has a Date about it.
std::optional<std::pair<qint64, qint64>> stampsOffDate(const ServerCopyFinder::Clock& clock, const QList<Entry>& ledger) {
    constexpr qint64 kAboutMs = 5 * kSecondMs;
    std::optional<std::pair<qint64, qint64>> gap;
    const auto widen = [](std::optional<std::pair<qint64, qint64>>& range, qint64 low, qint64 high) {
        range = {std::min(range ? range->first : low, low), std::max(range ? range->second : high, high)};
    };
    for (const ServerClock::Stretch& stamp : clock.stamps) {
        std::optional<std::pair<qint64, qint64>> date;
        for (const ServerClock::Stretch& stretch : clock.dates) {
            if (stretch.fromMs <= stamp.toMs + kAboutMs && stretch.toMs >= stamp.fromMs - kAboutMs)
                widen(date, stretch.lowMs, stretch.highMs);
        }
        for (const Entry& entry : ledger) {
            for (const Send& send : entry.sends) {
                if (send.offsetLowMs && send.offsetHighMs && send.answeredAt && send.sentAt * kSecondMs == stamp.fromMs &&
                    *send.answeredAt * kSecondMs == stamp.toMs)
                    widen(date, *send.offsetLowMs, *send.offsetHighMs);
            }
        }
        if (date)
            widen(gap, stamp.lowMs - date->second, stamp.highMs - date->first);
    }
    return gap;
}

// Where the copy `send` of `entry` left may lie under the stamps as `placed`, the edits of it
// (`edits`) that the server may have acted on before `readAt` counted: a server may stamp a note
// anew as it acts on an edit, by the record's time or by the edit's.
ServerCopyFinder::Span whereItMayLie(const Entry& entry, const Send& send, const QList<const Entry*>& edits,
                                     const ServerCopyFinder::Clock& placed, qint64 readAt) {
    ServerCopyFinder::Span span = ServerCopyFinder::spanOf(entry, send, placed);
    for (const Entry* edit : edits) {
        for (const Send& editSend : edit->sends) {
            if (!editSend.mayHaveLeftACopy() || editSend.sentAt >= readAt)
                continue;
            Entry stamped = *edit;
            for (const qint64 time : {entry.time, editSend.sentAt}) {
                stamped.time = time;
                const ServerCopyFinder::Span anew = ServerCopyFinder::spanOf(stamped, editSend, placed);
                span = {std::min(span.from, anew.from), std::max(span.to, anew.to)};
            }
        }
    }
    return span;
}

// Whether a confirmed upload's copy lies nowhere it may lie under the stamps as `placed`: it left
// exactly one, so the stamping clock stepped since they were placed. A copy known by its id is
// looked for by it, whatever words an edit gave it since; any other may be any copy of its kind
// that no other record is named on.
bool stepShown(const CustomerDetailEntity& customer, qint64 sid, const QList<QList<Entry>>& kinds,
               const QList<Entry>& named, const ServerCopyFinder::Clock& placed, qint64 readAt) {
    QHash<qint64, QList<const Entry*>> editsOf;
    for (const Entry& entry : named) {
        if (entry.editOf)
            editsOf[*entry.editOf].append(&entry);
    }
    for (const QList<Entry>& kind : kinds) {
        const QList<ServerCopyFinder::Copy> unknown = ServerCopyFinder::copiesOf(customer, sid, kind.first(), named);
        for (const Entry& entry : kind) {
            if (entry.editOf || entry.found)
                continue;
            const QList<const Entry*> edits = entry.serverId ? editsOf.value(*entry.serverId) : QList<const Entry*>();
            QList<ServerCopyFinder::Copy> byAnyWords = ServerCopyFinder::copiesOf(customer, sid, entry, {});
            for (const Entry* edit : edits)
                byAnyWords.append(ServerCopyFinder::copiesOf(customer, sid, *edit, {}));
            for (const Send& send : entry.sends) {
                if (send.outcome != Send::Outcome::Confirmed || !send.answeredAt || *send.answeredAt >= readAt)
                    continue;
                const ServerCopyFinder::Span span = whereItMayLie(entry, send, edits, placed, readAt);
                const auto inSpan = [&span](const ServerCopyFinder::Copy& copy) { return span.holds(copy.time); };
                const auto own = [&entry](const ServerCopyFinder::Copy& copy) { return copy.id == entry.serverId; };
                if (entry.serverId) {
                    const auto byId = std::find_if(byAnyWords.cbegin(), byAnyWords.cend(), own);
                    if (byId != byAnyWords.cend() && !inSpan(*byId))
                        return true;
                } else if (std::none_of(unknown.cbegin(), unknown.cend(), inSpan)) {
                    return true;
                }
            }
        }
    }
    return false;
}

// The ledger with the disproofs of uploads the server could last act on before `sinceMs` undone:
// each was made under the stamps as they were placed then, and an observation of the stamps made
// since may place them elsewhere, so that the copy of an upload disproven lies where it was not
// looked for. Disproofs are made again under the stamps as they are placed now.
QList<Entry> undisproven(QList<Entry> ledger, qint64 sinceMs) {
    for (Entry& entry : ledger) {
        for (Send& send : entry.sends) {
            const qint64 lastActedMs = (send.sentAt + ServerCopyFinder::kLate + ServerCopyFinder::kSecondsSlack) * kSecondMs;
            if (send.outcome == Send::Outcome::Disproven && lastActedMs < sinceMs)
                send.outcome = Send::Outcome::Unanswered;
        }
    }
    return ledger;
}

} // namespace

TimelineWeighing::Result TimelineWeighing::weigh(const CustomerDetailEntity& customer, qint64 sid,
                                                 const QList<Entry>& ledger, ServerCopyFinder::Clock clock,
                                                 qint64 readAt, qint64 coveredSince) {
    return weigh(customer, sid, ledger, ledger, clock, readAt, coveredSince);
}

TimelineWeighing::Result TimelineWeighing::weigh(const CustomerDetailEntity& customer, qint64 sid,
                                                 const QList<Entry>& ledger, const QList<Entry>& named,
                                                 ServerCopyFinder::Clock clock, qint64 readAt, qint64 coveredSince) {
    QList<QList<Entry>> kinds = kindsOf(ledger);
    Result result;
    // A call's copy tells the stamps only where no other copy of its kind can lie with the stamps
    // up to the bound either way off every known offset: placed, they may have stepped alone since,
    // and the one copy near where they put a call may be another's.
    const ServerCopyFinder::Clock told = clock.withStampsOffDate(-kBound * kSecondMs, kBound * kSecondMs);
    for (const QList<Entry>& kind : kinds) {
        for (const ServerClock::Stretch& stamp :
             ServerCopyFinder::stampsOf(customer, sid, unedited(kind, named), told, readAt)) {
            if (!result.stamps.contains(stamp))
                result.stamps.append(stamp);
        }
    }
    // A disproof holds under the stamps it was made under: placed anew, they weigh it again.
    bool placedAnew = false;
    for (const ServerClock::Stretch& stamp : result.stamps) {
        if (!clock.stamps.contains(stamp)) {
            clock.stamps.append(stamp);
            placedAnew = true;
        }
    }
    std::stable_sort(clock.stamps.begin(), clock.stamps.end(),
                     [](const ServerClock::Stretch& a, const ServerClock::Stretch& b) { return a.fromMs < b.fromMs; });
    QList<Entry> byTime = ledger;
    QList<Entry> byId = named;
    if (!clock.stamps.isEmpty()) {
        // Placed by a copy, the stamps lie as far off the Date as they were seen to; with no Date
        // about what placed them, they are the clock.
        const std::optional<std::pair<qint64, qint64>> gap = stampsOffDate(clock, ledger);
        const ServerCopyFinder::Clock placed = gap ? clock.withStampsOffDate(gap->first, gap->second) : clock;
        // Placed anew, or a step of the stamping clock shown since they were placed: what was
        // disproven under the stamps as they were is weighed again.
        const bool shown = stepShown(customer, sid, kinds, named, placed, readAt);
        const qint64 sinceMs = placedAnew || shown
                                   ? std::numeric_limits<qint64>::max()
                                   : std::max_element(clock.stamps.cbegin(), clock.stamps.cend(),
                                                      [](const ServerClock::Stretch& a, const ServerClock::Stretch& b) {
                                                          return a.toMs < b.toMs;
                                                      })->toMs;
        byTime = undisproven(ledger, sinceMs);
        byId = undisproven(named, sinceMs);
        kinds = kindsOf(byTime);
        if (!shown) {
            const Weighing weighed = TimelineWeighing::weighKinds(customer, sid, byId, kinds, placed, readAt, coveredSince);
            // The copy that first placed them may have followed a step of them alone: what the
            // server may have acted on before such a step lies by any offset the copies leave.
            const QList<Entry> namedByTime = unnamed(customer, sid, byId);
            const QList<QList<Entry>> kindsByTime = kindsOf(unnamed(customer, sid, byTime));
            ServerCopyFinder::Clock near = placed;
            near.stampsTriedWithinMs = kBound * kSecondMs;
            QList<bool> explained;
            TimelineWeighing::weighKinds(customer, sid, namedByTime, kindsByTime, near, readAt, coveredSince, &explained);
            const qint64 firstObservedMs =
                std::min_element(clock.stamps.cbegin(), clock.stamps.cend(),
                                 [](const ServerClock::Stretch& a, const ServerClock::Stretch& b) {
                                     return a.fromMs < b.fromMs;
                                 })->fromMs;
            const StampStepHistories steps(customer, sid, {byId, kinds, namedByTime, kindsByTime, explained}, placed,
                                           readAt, coveredSince, firstObservedMs);
            result.weighing = steps.narrowed(weighed);
            return result;
        }
        // A confirmed upload's copy lies outside its span: the stamps are placed again by the
        // copies, as before any placed them, every observation still widening the uploads about
        // its own time.
    }
    // Every offset of the stamps off the Date within the bound is weighed, and those under which
    // some copy is left unexplained are ruled out.
    const QList<Entry> namedByTime = unnamed(customer, sid, byId);
    const QList<QList<Entry>> kindsByTime = kindsOf(unnamed(customer, sid, byTime));
    // Where the offsets matter is told by the Date alone: an observation of the stamps widens a
    // span by a distance no offset moves.
    ServerCopyFinder::Clock byDate = clock;
    byDate.stamps.clear();
    const QList<qint64> shifts =
        shiftsThatMatter(customer, sid, namedByTime, kindsByTime, byDate, clock, readAt, coveredSince);
    if (shifts.isEmpty()) {
        result.weighing = TimelineWeighing::weighKinds(customer, sid, byId, kinds,
                                   clock.withStampsOffDate(-kBound * kSecondMs, kBound * kSecondMs), readAt, coveredSince);
        result.keptOffsets = {{-kBound, kBound}};
        return result;
    }
    // Every span moves with the offset alone while the stamps are observed nowhere: the kinds are
    // laid out once. An observation of them widens a span by a distance no offset moves, so each
    // offset is weighed whole.
    if (clock.stamps.isEmpty()) {
        QList<bool> explainedSomewhere;
        result.agreedAtEveryOffset = agreedAtEveryShift(customer, sid, byId, kinds, namedByTime, kindsByTime, clock,
                                                        shifts, readAt, coveredSince, result.keptOffsets,
                                                        explainedSomewhere);
        // The stamping clock may have stepped alone between the uploads, as no copy placed it.
        const StampStepHistories steps(customer, sid, {byId, kinds, namedByTime, kindsByTime, explainedSomewhere}, clock,
                                       readAt, coveredSince);
        result.weighing = steps.narrowed(result.agreedAtEveryOffset);
        return result;
    }
    QList<Weighing> all;
    QList<QList<bool>> explainedAt;
    for (const qint64 shift : shifts) {
        const ServerCopyFinder::Clock shifted = triedAt(clock, shift);
        all.append(TimelineWeighing::weighKinds(customer, sid, byId, kinds, shifted, readAt, coveredSince));
        explainedAt.append(QList<bool>());
        TimelineWeighing::weighKinds(customer, sid, namedByTime, kindsByTime, shifted, readAt, coveredSince, &explainedAt.last());
    }
    QList<bool> everExplained;
    QList<Weighing> possible;
    for (const qsizetype at : possibleAt(explainedAt, shifts, kindsByTime.size(), everExplained, result.keptOffsets))
        possible.append(all.at(at));
    result.agreedAtEveryOffset = agreed(possible, all);
    // The step shown may not be the only one: the stamping clock may have stepped alone between
    // any two of the uploads weighed.
    const StampStepHistories steps(customer, sid, {byId, kinds, namedByTime, kindsByTime, everExplained}, clock, readAt,
                                   coveredSince);
    result.weighing = steps.narrowed(result.agreedAtEveryOffset);
    return result;
}

QList<UploadLedgerEntry> TimelineWeighing::unnamed(const CustomerDetailEntity& customer, qint64 sid,
                                                   QList<UploadLedgerEntry> ledger) {
    QSet<qint64> byTime;
    for (UploadLedgerEntry& entry : ledger) {
        const bool confirmed = std::any_of(entry.sends.cbegin(), entry.sends.cend(), [](const UploadLedgerSend& send) {
            return send.outcome == UploadLedgerSend::Outcome::Confirmed;
        });
        if (!entry.found || confirmed || entry.editOf || !entry.serverId)
            continue;
        const QList<ServerCopyFinder::Copy> ofItsWords = ServerCopyFinder::copiesOf(customer, sid, entry, {});
        if (std::any_of(ofItsWords.cbegin(), ofItsWords.cend(),
                        [&entry](const ServerCopyFinder::Copy& copy) { return copy.id == *entry.serverId; })) {
            byTime.insert(*entry.serverId);
            entry.serverId.reset();
        }
    }
    // An edit of such a copy that kept its words names it no more than the find did.
    for (UploadLedgerEntry& entry : ledger) {
        if (entry.editOf && byTime.contains(*entry.editOf))
            entry.serverId.reset();
    }
    return ledger;
}

ServerCopyFinder::Weighing TimelineWeighing::agreed(const QList<ServerCopyFinder::Weighing>& possible,
                                                    const QList<ServerCopyFinder::Weighing>& all) {
    Weighing agreed;
    const QList<Weighing>& base = possible.isEmpty() ? all : possible;
    for (auto it = base.first().verdicts.cbegin(); it != base.first().verdicts.cend(); ++it) {
        Verdict verdict = it.value();
        for (const Weighing& weighing : base) {
            const Verdict other = weighing.verdicts.value(it.key());
            if (other.kind != verdict.kind || possible.isEmpty())
                verdict.kind = Verdict::Kind::Unsure;
            if (other.copy != verdict.copy)
                verdict.copy.reset();
        }
        if (verdict.kind == Verdict::Kind::Unsure) {
            verdict.copy.reset();
            for (const Weighing& weighing : all) {
                if (const std::optional<qint64> until = weighing.verdicts.value(it.key()).waitUntil)
                    verdict.waitUntil = std::max(verdict.waitUntil.value_or(0), *until);
            }
        }
        agreed.verdicts.insert(it.key(), verdict);
    }
    if (!possible.isEmpty()) {
        for (const qint64 send : possible.first().disproven) {
            if (std::all_of(possible.cbegin(), possible.cend(),
                            [send](const Weighing& weighing) { return weighing.disproven.contains(send); }))
                agreed.disproven.append(send);
        }
    }
    return agreed;
}

ServerCopyFinder::Weighing TimelineWeighing::weighKinds(const CustomerDetailEntity& customer, qint64 sid,
                                                        const QList<UploadLedgerEntry>& ledger,
                                                        const QList<QList<UploadLedgerEntry>>& kinds,
                                                        const ServerCopyFinder::Clock& clock, qint64 readAt,
                                                        qint64 coveredSince, QList<bool>* explained) {
    Weighing all;
    for (const QList<Entry>& kind : kinds) {
        const Weighing weighed = ServerCopyFinder::weigh(ServerCopyFinder::copiesOf(customer, sid, kind.first(), ledger),
                                                         kind, clock, readAt, coveredSince);
        all.verdicts.insert(weighed.verdicts);
        all.disproven.append(weighed.disproven);
        all.explained = all.explained && weighed.explained;
        if (explained)
            explained->append(weighed.explained);
    }
    return all;
}
