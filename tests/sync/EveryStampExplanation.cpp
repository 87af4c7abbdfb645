#include "sync/EveryStampExplanation.h"

#include "sync/PlainStampOffsets.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace {

using Entry = UploadLedgerEntry;
using Send = UploadLedgerSend;
using Kind = ServerCopyFinder::Verdict::Kind;
using Weighing = ServerCopyFinder::Weighing;

constexpr qint64 kBound = TimelineWeighing::kStampsOffDateBound;
constexpr qint64 kSecondMs = 1000;

// The stamps `before` seconds off the Date until `atMs`, `after` from then on.
ServerCopyFinder::Clock historyOf(const ServerCopyFinder::Clock& clock, qint64 atMs, qint64 before, qint64 after) {
    ServerCopyFinder::Clock stepped = PlainStampOffsets::triedAt(clock, before);
    stepped.stampsStepAtMs = atMs;
    stepped.stampsOffDateAfterStepLowMs = after * kSecondMs;
    stepped.stampsOffDateAfterStepHighMs = after * kSecondMs;
    return stepped;
}

// One upload that may have left a copy, and what the weighing reads of it at every second of the
// bound: how many copies of its kind lie before its span and how many up to its end, and whether
// its span starts after where a record made before the ledger was complete may have left one.
struct Member {
    qint64 sentMs = 0;
    qint64 actedByMs = 0;
    int kind = 0;
    // The seconds at which it differs from the second before.
    QList<qint64> changes;
};

// What the weighing reads of the bound of an incomplete ledger at every second, for one kind:
// how many copies lie at or before it.
std::vector<int> boundReadOf(const QList<ServerCopyFinder::Copy>& copies, const QList<Entry>& kind,
                             const ServerCopyFinder::Clock& clock, qint64 readAt, qint64 coveredSince,
                             std::vector<qint64>& unknownUntil) {
    std::vector<int> read;
    for (qint64 shift = -kBound; shift <= kBound; ++shift) {
        const qint64 until = coveredSince > 0 ? ServerCopyFinder::layoutOf(copies, kind, PlainStampOffsets::triedAt(clock, shift), readAt,
                                                                           coveredSince)
                                                    .unknownUntil
                                              : std::numeric_limits<qint64>::min();
        unknownUntil.push_back(until);
        read.push_back(int(std::count_if(copies.cbegin(), copies.cend(),
                                         [until](const ServerCopyFinder::Copy& copy) { return copy.time <= until; })));
    }
    return read;
}

// The seconds at which what the weighing reads of `side` (with the bound of every kind) differs
// from the second before, and the bound's first.
QList<qint64> changesOf(const std::vector<Member>& members, const QList<int>& side,
                        const std::vector<std::vector<int>>& boundRead) {
    std::vector<bool> changed(size_t(2 * kBound + 1), false);
    changed[0] = true;
    for (size_t at = 1; at < changed.size(); ++at) {
        for (const std::vector<int>& read : boundRead)
            changed[at] = changed[at] || read.at(at) != read.at(at - 1);
    }
    for (const int member : side) {
        for (const qint64 shift : members.at(size_t(member)).changes)
            changed[size_t(shift + kBound)] = true;
    }
    QList<qint64> seconds;
    for (size_t at = 0; at < changed.size(); ++at) {
        if (changed[at])
            seconds.append(qint64(at) - kBound);
    }
    return seconds;
}

// The step between any two uploads (before `lastMs`, when given): each side as the step splits
// them, the uploads the server may have acted on before it and those after, every split once.
std::map<std::pair<QList<int>, QList<int>>, qint64> splitsOf(const std::vector<Member>& members,
                                                             std::optional<qint64> lastMs) {
    std::vector<qint64> times;
    for (const Member& member : members) {
        for (const qint64 time : {member.sentMs, member.sentMs + 1, member.actedByMs, member.actedByMs + 1}) {
            if (!lastMs || time <= *lastMs)
                times.push_back(time);
        }
    }
    std::map<std::pair<QList<int>, QList<int>>, qint64> splits;
    for (const qint64 atMs : times) {
        QList<int> early;
        QList<int> late;
        for (int at = 0; at < int(members.size()); ++at) {
            if (members.at(size_t(at)).sentMs < atMs)
                early.append(at);
            if (members.at(size_t(at)).actedByMs > atMs)
                late.append(at);
        }
        if (!early.isEmpty())
            splits.emplace(std::make_pair(early, late), atMs);
    }
    return splits;
}

// Where `weighed` settles past `explanation`: a record settled otherwise, named on another copy,
// or an upload disproven that it does not disprove.
// A note the server confirmed, or a look-up found, without naming its copy is stored whatever
// any explanation says: only the copy named on it is weighed.
void compare(const Weighing& weighed, const Weighing& explanation, const QSet<qint64>& storedUnnamed,
             const std::function<QString()>& nameOf, QStringList& lines) {
    for (auto it = weighed.verdicts.cbegin(); it != weighed.verdicts.cend(); ++it) {
        const ServerCopyFinder::Verdict other = explanation.verdicts.value(it.key());
        if (it.value().kind != Kind::Unsure && it.value().kind != other.kind && !storedUnnamed.contains(it.key()))
            lines.append(QStringLiteral("entry %1 settled %2, %3 %4")
                             .arg(it.key())
                             .arg(int(it.value().kind))
                             .arg(nameOf())
                             .arg(int(other.kind)));
        else if (it.value().copy && it.value().copy != other.copy)
            lines.append(QStringLiteral("entry %1 named on %2, %3 on %4")
                             .arg(it.key())
                             .arg(*it.value().copy)
                             .arg(nameOf())
                             .arg(other.copy.value_or(0)));
    }
    for (const qint64 send : weighed.disproven) {
        if (!explanation.disproven.contains(send))
            lines.append(QStringLiteral("upload %1 disproven, not %2").arg(send).arg(nameOf()));
    }
}

// With the stamps placed by copies: the stamps where placed, and every history of a step of them
// alone before the first observation of them, the uploads the server may have acted on before it
// lying by any offset a plain scan finds worth trying, those after it where placed.
template <typename Judge>
void placedCheck(const ServerCopyFinder::Clock& placed, const std::vector<Member>& members,
                 const std::vector<std::vector<int>>& boundRead, const Judge& judge, QStringList& lines,
                 EveryStampExplanation::Check& check) {
    // How far the stamps lie off the Date where placed: each observation less the Date about it.
    qint64 lowMs = std::numeric_limits<qint64>::max();
    qint64 highMs = std::numeric_limits<qint64>::min();
    qint64 firstMs = std::numeric_limits<qint64>::max();
    for (const ServerClock::Stretch& stamp : placed.stamps) {
        for (const ServerClock::Stretch& date : placed.dates) {
            lowMs = std::min(lowMs, stamp.lowMs - date.highMs);
            highMs = std::max(highMs, stamp.highMs - date.lowMs);
        }
        firstMs = std::min(firstMs, stamp.fromMs);
    }
    ServerCopyFinder::Clock where = placed.withStampsOffDate(lowMs, highMs);
    where.stampsTriedWithinMs = kBound * kSecondMs;
    QList<bool> explained;
    if (!judge(where, QList<bool>(), [] { return QStringLiteral("the stamps where placed"); }, &explained))
        return;
    for (const auto& [sides, atMs] : splitsOf(members, firstMs)) {
        for (const qint64 before : changesOf(members, sides.first, boundRead)) {
            if (lines.size() > 8)
                return;
            ServerCopyFinder::Clock stepped = where.withStampsOffDate(before * kSecondMs, before * kSecondMs);
            stepped.stampsStepAtMs = atMs;
            stepped.stampsOffDateAfterStepLowMs = lowMs;
            stepped.stampsOffDateAfterStepHighMs = highMs;
            stepped.stampsObservedFromStep = true;
            if (judge(stepped, explained, [&] {
                    return QStringLiteral("the step at %1 ms from %2 s to where placed").arg(atMs).arg(before);
                }))
                ++check.historiesAdmitted;
        }
    }
}

} // namespace

EveryStampExplanation::Check EveryStampExplanation::check(const CustomerDetailEntity& customer, qint64 sid,
                                                           const QList<Entry>& ledger, const QList<Entry>& named,
                                                           const ServerCopyFinder::Clock& clock, qint64 readAt,
                                                           qint64 coveredSince, const TimelineWeighing::Result& weighed) {
    Check check;
    const bool settlesAnything =
        !weighed.weighing.disproven.isEmpty() ||
        std::any_of(weighed.weighing.verdicts.cbegin(), weighed.weighing.verdicts.cend(),
                    [](const ServerCopyFinder::Verdict& verdict) { return verdict.kind != Kind::Unsure || verdict.copy; });
    if (!settlesAnything)
        return check;
    const QList<QList<Entry>> kinds = PlainStampOffsets::kindsOf(ledger);
    QSet<qint64> storedUnnamed;
    for (const Entry& entry : ledger) {
        if (ServerCopyFinder::isStoredUnnamed(entry))
            storedUnnamed.insert(entry.id);
    }
    const QList<Entry> namedByTime = TimelineWeighing::unnamed(customer, sid, named);
    const QList<QList<Entry>> kindsByTime = PlainStampOffsets::kindsOf(TimelineWeighing::unnamed(customer, sid, ledger));
    // An upload confirmed with the id of its copy, the record's only confirmed one, unedited
    // since: under a history, that copy lies in its span.
    QSet<qint64> edited;
    for (const Entry& entry : named) {
        if (entry.editOf)
            edited.insert(*entry.editOf);
    }
    QList<std::tuple<Entry, Send, qint64>> pinned;
    for (const Entry& entry : ledger) {
        if (!entry.serverId || entry.editOf || entry.found || edited.contains(*entry.serverId) ||
            std::count_if(entry.sends.cbegin(), entry.sends.cend(),
                          [](const Send& send) { return send.outcome == Send::Outcome::Confirmed; }) != 1)
            continue;
        for (const ServerCopyFinder::Copy& copy : ServerCopyFinder::copiesOf(customer, sid, entry, {})) {
            for (const Send& send : entry.sends) {
                if (copy.id == *entry.serverId && send.outcome == Send::Outcome::Confirmed && send.answeredAt &&
                    *send.answeredAt < readAt)
                    pinned.append({entry, send, copy.time});
            }
        }
    }
    const auto pins = [&pinned](const ServerCopyFinder::Clock& explanation) {
        return std::all_of(pinned.cbegin(), pinned.cend(), [&explanation](const auto& each) {
            const auto& [entry, send, time] = each;
            return ServerCopyFinder::spanOf(entry, send, explanation).holds(time);
        });
    };
    QStringList lines;
    // Whether `explanation` explains every kind of `everExplained` (none, when empty: it is
    // admitted whatever it explains, `explained` getting what); where it does, what it settles is
    // compared.
    const auto judge = [&](const ServerCopyFinder::Clock& explanation, const QList<bool>& everExplained,
                           const std::function<QString()>& name, QList<bool>* explainedOut = nullptr) {
        QList<bool> explained;
        TimelineWeighing::weighKinds(customer, sid, namedByTime, kindsByTime, explanation, readAt, coveredSince, &explained);
        if (explainedOut)
            *explainedOut = explained;
        if (explanation.stampsStepAtMs && !pins(explanation))
            return false;
        for (qsizetype kind = 0; kind < everExplained.size(); ++kind) {
            if (everExplained.at(kind) && !explained.at(kind))
                return false;
        }
        compare(weighed.weighing, TimelineWeighing::weighKinds(customer, sid, named, kinds, explanation, readAt, coveredSince), storedUnnamed,
                name, lines);
        return true;
    };

    // What the weighing reads of each upload at every second of the bound, the stamps placed by
    // the Date alone.
    ServerCopyFinder::Clock byDate = clock;
    byDate.stamps.clear();
    std::vector<Member> members;
    std::vector<std::vector<int>> boundRead;
    for (qsizetype kind = 0; kind < kindsByTime.size(); ++kind) {
        QList<ServerCopyFinder::Copy> copies =
            ServerCopyFinder::copiesOf(customer, sid, kindsByTime.at(kind).first(), namedByTime);
        std::vector<qint64> unknownUntil;
        boundRead.push_back(boundReadOf(copies, kindsByTime.at(kind), clock, readAt, coveredSince, unknownUntil));
        for (const Entry& entry : kindsByTime.at(kind)) {
            for (const Send& send : entry.sends) {
                if (entry.editOf || !send.mayHaveLeftACopy())
                    continue;
                Member member{send.sentAt * kSecondMs, ServerCopyFinder::actedByMs(send), int(kind), {}};
                std::tuple<int, int, bool> readBefore;
                for (qint64 shift = -kBound; shift <= kBound; ++shift) {
                    const ServerCopyFinder::Span span = ServerCopyFinder::spanOf(entry, send, PlainStampOffsets::triedAt(byDate, shift));
                    const auto before = std::count_if(copies.cbegin(), copies.cend(),
                                                      [&span](const ServerCopyFinder::Copy& c) { return c.time < span.from; });
                    const auto upTo = std::count_if(copies.cbegin(), copies.cend(),
                                                    [&span](const ServerCopyFinder::Copy& c) { return c.time <= span.to; });
                    const std::tuple<int, int, bool> read{int(before), int(upTo),
                                                          span.from > unknownUntil.at(size_t(shift + kBound))};
                    if (shift > -kBound && read != readBefore)
                        member.changes.append(shift);
                    readBefore = read;
                }
                members.push_back(std::move(member));
            }
        }
    }
    ServerCopyFinder::Clock placed = clock;
    for (const ServerClock::Stretch& stamp : weighed.stamps) {
        if (!placed.stamps.contains(stamp))
            placed.stamps.append(stamp);
    }
    // Placed, and a step of them since shown by a confirmed upload, every offset is weighed again:
    // not held here.
    if (!placed.stamps.isEmpty() && (!weighed.keptOffsets.isEmpty() || !weighed.agreedAtEveryOffset.verdicts.isEmpty()))
        return check;
    if (!placed.stamps.isEmpty()) {
        placedCheck(placed, members, boundRead, judge, lines, check);
        check.settledPast = lines.join(QStringLiteral("; "));
        return check;
    }

    // Every second of the bound as one offset for all, weighed whole; a second at which the
    // weighing reads all it read at the second before weighs alike.
    QList<int> allMembers;
    for (int at = 0; at < int(members.size()); ++at)
        allMembers.append(at);
    const QList<qint64> changed = changesOf(members, allMembers, boundRead);
    const QSet<qint64> changes(changed.cbegin(), changed.cend());
    QList<QList<bool>> explainedAt;
    QList<bool> everExplained(kindsByTime.size(), false);
    for (qint64 shift = -kBound; shift <= kBound; ++shift) {
        if (!changes.contains(shift)) {
            explainedAt.append(explainedAt.last());
            continue;
        }
        explainedAt.append(QList<bool>());
        TimelineWeighing::weighKinds(customer, sid, namedByTime, kindsByTime, PlainStampOffsets::triedAt(clock, shift), readAt, coveredSince,
                 &explainedAt.last());
        for (qsizetype kind = 0; kind < kindsByTime.size(); ++kind)
            everExplained[kind] = everExplained.at(kind) || explainedAt.last().at(kind);
    }
    std::optional<Weighing> last;
    for (qint64 shift = -kBound; shift <= kBound && lines.size() <= 8; ++shift) {
        if (changes.contains(shift))
            last.reset();
        const QList<bool>& explained = explainedAt.at(shift + kBound);
        bool explains = true;
        for (qsizetype kind = 0; kind < kindsByTime.size(); ++kind)
            explains = explains && (explained.at(kind) || !everExplained.at(kind));
        if (!explains)
            continue;
        ++check.offsetsAdmitted;
        if (last)
            continue;
        last = TimelineWeighing::weighKinds(customer, sid, named, kinds, PlainStampOffsets::triedAt(clock, shift), readAt, coveredSince);
        compare(weighed.weighing, *last, storedUnnamed, [shift] { return QStringLiteral("offset %1 s").arg(shift); }, lines);
    }

    for (const auto& [sides, atMs] : splitsOf(members, std::nullopt)) {
        if (sides.second.isEmpty())
            continue;
        const QList<qint64> befores = changesOf(members, sides.first, boundRead);
        const QList<qint64> afters = changesOf(members, sides.second, boundRead);
        for (const qint64 before : befores) {
            for (const qint64 after : afters) {
                if (before == after || lines.size() > 8)
                    continue;
                if (judge(historyOf(clock, atMs, before, after), everExplained,
                          [&] { return QStringLiteral("the step at %1 ms from %2 s to %3 s").arg(atMs).arg(before).arg(after); }))
                    ++check.historiesAdmitted;
            }
        }
    }
    if (check.offsetsAdmitted == 0 && check.historiesAdmitted == 0)
        compare(weighed.weighing, Weighing{}, storedUnnamed, [] { return QStringLiteral("no explanation"); }, lines);
    check.settledPast = lines.join(QStringLiteral("; "));
    return check;
}
