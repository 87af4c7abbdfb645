#include "sync/EveryStampExplanation.h"

#include "sync/PlainStampOffsets.h"
#include "sync/TimeOrders.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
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

// One upload that may have left a copy: when it went and by when the server acted on it, and the
// ends of its span with the stamps on the Date.
struct Member {
    qint64 sentMs = 0;
    qint64 actedByMs = 0;
    int kind = 0;
    ServerCopyFinder::Span span;
    Entry entry;
    Send send;
};

// The times a history moves or leaves where they are, by kind: every copy of the kind (its own
// copy by id among them), and where the ledger is not complete from the start, by kind, the latest time
// a record made before may have left one (`unknownUntil`, with the stamps on the Date), which moves
// with the distance furthest ahead on either side. The uploads of `early` move with the distance
// before the step, those of `late` with the one after it (one the server may have acted on on
// both sides moves with either).
TimeOrders ordersOf(const QList<QList<ServerCopyFinder::Copy>>& copies, const std::vector<Member>& members,
                    const QList<int>& early, const QList<int>& late, const std::vector<qint64>& unknownUntil) {
    TimeOrders orders(kBound);
    for (int kind = 0; kind < copies.size(); ++kind) {
        for (const ServerCopyFinder::Copy& copy : copies.at(kind))
            orders.add(kind, copy.time, TimeOrders::Moves::Not);
    }
    for (int kind = 0; kind < int(unknownUntil.size()); ++kind) {
        for (const TimeOrders::Moves moves : {TimeOrders::Moves::Not, TimeOrders::Moves::Before, TimeOrders::Moves::After})
            orders.add(kind, unknownUntil.at(size_t(kind)), moves);
    }
    for (const auto& [side, moves] : {std::pair{&early, TimeOrders::Moves::Before}, std::pair{&late, TimeOrders::Moves::After}}) {
        for (const int at : *side) {
            const Member& member = members.at(size_t(at));
            orders.add(member.kind, member.span.from, moves);
            orders.add(member.kind, member.span.to, moves);
        }
    }
    return orders;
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

// What one kind's times, ordered one way, tell of a history: whether it admits it (explains the
// kind where some single offset does, and puts every upload of it confirmed with the id of its copy
// about that copy), and where the look-up settled past what it settles (a line per record or
// upload, the history's name to fill in).
struct KindUnder {
    bool admits = false;
    QStringList differences;
};

// With the stamps placed by copies: the stamps where placed, and every history of a step of them
// alone before the first observation of them, the uploads the server may have acted on before it
// moved by every distance at which any of their times changes order with another, those after it
// where placed. `unknownUntil`, by kind, the latest time a record made before the ledger was
// complete may have left a copy with the stamps on the Date, the observations counted.
template <typename Judge>
void placedCheck(const QList<QList<ServerCopyFinder::Copy>>& copies, const ServerCopyFinder::Clock& placed,
                 const std::vector<Member>& members, const std::vector<qint64>& unknownUntil, const Judge& judge,
                 QStringList& lines, EveryStampExplanation::Check& check) {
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
    const qint64 placedAhead = std::max<qint64>(0, (highMs + kSecondMs - 1) / kSecondMs);
    for (const auto& [sides, atMs] : splitsOf(members, firstMs)) {
        TimeOrders orders = ordersOf(copies, members, sides.first, {}, {});
        for (int kind = 0; kind < int(unknownUntil.size()); ++kind) {
            orders.add(kind, unknownUntil.at(size_t(kind)), TimeOrders::Moves::Before);
            orders.add(kind, unknownUntil.at(size_t(kind)) + placedAhead, TimeOrders::Moves::Not);
        }
        for (int at = 0; at < int(members.size()); ++at) {
            if (!sides.first.contains(at)) {
                const ServerCopyFinder::Span span = ServerCopyFinder::spanOf(members.at(size_t(at)).entry,
                                                                             members.at(size_t(at)).send, where);
                orders.add(members.at(size_t(at)).kind, span.from, TimeOrders::Moves::Not);
                orders.add(members.at(size_t(at)).kind, span.to, TimeOrders::Moves::Not);
            }
        }
        for (const qint64 before : orders.before()) {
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
    // What the look-up settled of each kind alone.
    QList<Weighing> weighedOfKind;
    for (const QList<Entry>& kind : kinds) {
        Weighing ofKind;
        for (const Entry& entry : kind) {
            if (weighed.weighing.verdicts.contains(entry.id))
                ofKind.verdicts.insert(entry.id, weighed.weighing.verdicts.value(entry.id));
            for (const Send& send : entry.sends) {
                if (weighed.weighing.disproven.contains(send.id))
                    ofKind.disproven.append(send.id);
            }
        }
        weighedOfKind.append(ofKind);
    }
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

    // Every upload that may have left a copy, its span with the stamps on the Date; by kind, the
    // latest time a record made before the ledger was complete may have left a copy.
    ServerCopyFinder::Clock byDate = clock;
    byDate.stamps.clear();
    ServerCopyFinder::Clock placed = clock;
    for (const ServerClock::Stretch& stamp : weighed.stamps) {
        if (!placed.stamps.contains(stamp))
            placed.stamps.append(stamp);
    }
    std::vector<Member> members;
    QList<QList<ServerCopyFinder::Copy>> everyCopy;
    std::vector<qint64> unknownUntil;
    std::vector<qint64> placedUntil;
    for (qsizetype kind = 0; kind < kindsByTime.size(); ++kind) {
        const QList<ServerCopyFinder::Copy> copies =
            ServerCopyFinder::copiesOf(customer, sid, kindsByTime.at(kind).first(), namedByTime);
        everyCopy.append(ServerCopyFinder::copiesOf(customer, sid, kindsByTime.at(kind).first(), {}));
        if (coveredSince > 0) {
            unknownUntil.push_back(ServerCopyFinder::layoutOf(copies, kindsByTime.at(kind),
                                                              PlainStampOffsets::triedAt(clock, 0), readAt, coveredSince)
                                       .unknownUntil);
            placedUntil.push_back(ServerCopyFinder::layoutOf(copies, kindsByTime.at(kind),
                                                             PlainStampOffsets::triedAt(placed, 0), readAt, coveredSince)
                                      .unknownUntil);
        }
        for (const Entry& entry : kindsByTime.at(kind)) {
            for (const Send& send : entry.sends) {
                if (entry.editOf || !send.mayHaveLeftACopy())
                    continue;
                members.push_back({send.sentAt * kSecondMs, ServerCopyFinder::actedByMs(send), int(kind),
                                   ServerCopyFinder::spanOf(entry, send, PlainStampOffsets::triedAt(byDate, 0)), entry,
                                   send});
            }
        }
    }
    // Placed, and a step of them since shown by a confirmed upload, every offset is weighed again:
    // not held here.
    if (!placed.stamps.isEmpty() && (!weighed.keptOffsets.isEmpty() || !weighed.agreedAtEveryOffset.verdicts.isEmpty()))
        return check;
    if (!placed.stamps.isEmpty()) {
        placedCheck(everyCopy, placed, members, placedUntil, judge, lines, check);
        check.settledPast = lines.join(QStringLiteral("; "));
        return check;
    }

    // Every second of the bound as one offset for all, weighed whole; a second at which no two of
    // the look-up's times change order weighs as the second before.
    QList<int> allMembers;
    for (int at = 0; at < int(members.size()); ++at)
        allMembers.append(at);
    const QList<qint64> changed = ordersOf(everyCopy, members, allMembers, {}, unknownUntil).single();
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

    // Every history of one step: before it and after it, every region of distances in which no two
    // of the look-up's times change order. Kinds are weighed apart: each kind's order of its own
    // times is weighed once, and a history is admitted where every kind admits it.
    const auto judgeKind = [&](int kind, const ServerCopyFinder::Clock& explanation) {
        KindUnder under;
        QList<bool> explained;
        TimelineWeighing::weighKinds(customer, sid, namedByTime, {kindsByTime.at(kind)}, explanation, readAt,
                                     coveredSince, &explained);
        under.admits = (explained.first() || !everExplained.at(kind)) &&
                       std::all_of(pinned.cbegin(), pinned.cend(), [&](const auto& each) {
                           const auto& [entry, send, time] = each;
                           return !entry.sameKindAs(kindsByTime.at(kind).first()) ||
                                  ServerCopyFinder::spanOf(entry, send, explanation).holds(time);
                       });
        if (under.admits)
            compare(weighedOfKind.at(kind),
                    TimelineWeighing::weighKinds(customer, sid, named, {kinds.at(kind)}, explanation, readAt, coveredSince),
                    storedUnnamed, [] { return QStringLiteral("{history}"); }, under.differences);
        return under;
    };
    for (const auto& [sides, atMs] : splitsOf(members, std::nullopt)) {
        if (sides.second.isEmpty())
            continue;
        const TimeOrders orders = ordersOf(everyCopy, members, sides.first, sides.second, unknownUntil);
        std::vector<std::unordered_map<quint64, KindUnder>> kindUnder(size_t(kindsByTime.size()));
        std::unordered_set<quint64> admitted;
        for (const qint64 before : orders.before()) {
            const TimeOrders::Row row = orders.after(before);
            for (qsizetype at = 0; at < row.after.size() && lines.size() <= 8; ++at) {
                const qint64 after = row.after.at(at);
                if (before == after)
                    continue;
                bool admits = true;
                quint64 joint = quint64(atMs);
                QStringList differences;
                for (int kind = 0; kind < int(kindsByTime.size()) && admits; ++kind) {
                    const quint64 order = kind < orders.kinds() ? row.orders.at(size_t(at * orders.kinds() + kind)) : 0;
                    auto found = kindUnder[size_t(kind)].find(order);
                    if (found == kindUnder[size_t(kind)].end()) {
                        ++check.historiesTried;
                        found = kindUnder[size_t(kind)].emplace(order, judgeKind(kind, historyOf(clock, atMs, before, after))).first;
                    }
                    admits = found->second.admits;
                    differences.append(found->second.differences);
                    joint = joint * 0x100000001b3ULL ^ order;
                }
                if (!admits || !admitted.insert(joint).second)
                    continue;
                ++check.historiesAdmitted;
                const QString name = QStringLiteral("the step at %1 ms from %2 s to %3 s").arg(atMs).arg(before).arg(after);
                for (QString difference : std::as_const(differences))
                    lines.append(difference.replace(QStringLiteral("{history}"), name));
            }
        }
    }
    if (check.offsetsAdmitted == 0 && check.historiesAdmitted == 0)
        compare(weighed.weighing, Weighing{}, storedUnnamed, [] { return QStringLiteral("no explanation"); }, lines);
    check.settledPast = lines.join(QStringLiteral("; "));
    return check;
}
