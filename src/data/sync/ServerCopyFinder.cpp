#include "data/sync/ServerCopyFinder.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace {

using Copy = ServerCopyFinder::Copy;
using Entry = UploadLedgerEntry;
using Send = UploadLedgerSend;
using Span = ServerCopyFinder::Span;
using Verdict = ServerCopyFinder::Verdict;
using Stretch = ServerClock::Stretch;
using Upload = ServerCopyFinder::Upload;

constexpr qint64 kSkew = ServerCopyFinder::kClockSkew;
constexpr qint64 kLate = ServerCopyFinder::kLate;
constexpr qint64 kSlack = ServerCopyFinder::kSecondsSlack;
constexpr qint64 kSecondMs = 1000;
// Clocks drift apart by at most 1 s an hour.
constexpr qint64 kDriftDivisor = 3600;

bool meet(const Span& a, const Span& b) {
    return a.from <= b.to && b.from <= a.to;
}

bool isConfirmed(const Send& send) {
    return send.outcome == Send::Outcome::Confirmed && send.answeredAt.has_value();
}

// How long after it went out the server may have acted on `send`, in seconds.
qint64 actingOf(const Send& send) {
    return isConfirmed(send) ? std::clamp<qint64>(*send.answeredAt - send.sentAt, 0, kLate) : kLate;
}

// Widens [low, high] by the stretches of `series` the server's clock may have shown when it acted
// on an upload sent at `sentMs` by `actedByMs`: every stretch observed meanwhile, the first one
// after (unless one observed meanwhile reached past it), and, `withLastBefore`, the last one
// before. Each is widened by the drift between it and the time the server may have acted.
void widenBy(const QList<Stretch>& series, qint64 sentMs, qint64 actedByMs, bool withLastBefore, qint64& low,
             qint64& high) {
    const auto widenByOne = [&](const Stretch& stretch) {
        const qint64 apart = std::max({qint64(0), stretch.fromMs - actedByMs, sentMs - stretch.toMs});
        const qint64 drift = (apart + kDriftDivisor - 1) / kDriftDivisor;
        low = std::min(low, stretch.lowMs - drift);
        high = std::max(high, stretch.highMs + drift);
    };
    const Stretch* lastBefore = nullptr;
    const Stretch* firstAfter = nullptr;
    bool seenAfter = false;
    for (const Stretch& stretch : series) {
        if (stretch.toMs < sentMs) {
            if (!lastBefore || stretch.toMs > lastBefore->toMs)
                lastBefore = &stretch;
            continue;
        }
        if (stretch.fromMs > actedByMs) {
            if (!firstAfter || stretch.fromMs < firstAfter->fromMs)
                firstAfter = &stretch;
            continue;
        }
        widenByOne(stretch);
        seenAfter = seenAfter || stretch.toMs >= actedByMs;
    }
    if (firstAfter && !seenAfter)
        widenByOne(*firstAfter);
    if (lastBefore && withLastBefore)
        widenByOne(*lastBefore);
}

// The offsets of the server's clock, in milliseconds, that the server may have stamped `send`
// with. The server acted somewhere between the upload going out and its answer (unanswered, up to
// kLate later); its clock then is any it showed between the last answer the device saw before
// that and the first it saw after: the estimate the upload went out with (the bound when it had
// none) and the Date's stretches about the acting (for an unanswered upload the first after is
// often the look-up's own answer). Where the server stamps by another clock than its Date's, its
// copies told that clock: the observations of the stamps about the acting count the same way,
// the last one before too.
std::pair<qint64, qint64> offsetsOf(const Send& send, const ServerCopyFinder::Clock& clock) {
    qint64 low = -kSkew * kSecondMs;
    qint64 high = kSkew * kSecondMs;
    if (send.offsetLowMs && send.offsetHighMs) {
        low = *send.offsetLowMs;
        high = *send.offsetHighMs;
    }
    const qint64 sentMs = send.sentAt * kSecondMs;
    const qint64 actedByMs = ServerCopyFinder::actedByMs(send);
    widenBy(clock.dates, sentMs, actedByMs, false, low, high);
    qint64 offLow = clock.stampsOffDateLowMs;
    qint64 offHigh = clock.stampsOffDateHighMs;
    if (clock.stampsStepAtMs && sentMs >= *clock.stampsStepAtMs) {
        offLow = clock.stampsOffDateAfterStepLowMs;
        offHigh = clock.stampsOffDateAfterStepHighMs;
    } else if (clock.stampsStepAtMs && actedByMs > *clock.stampsStepAtMs) {
        offLow = std::min(offLow, clock.stampsOffDateAfterStepLowMs);
        offHigh = std::max(offHigh, clock.stampsOffDateAfterStepHighMs);
    }
    low += offLow;
    high += offHigh;
    if (!clock.stampsObservedFromStep || !clock.stampsStepAtMs || actedByMs > *clock.stampsStepAtMs)
        widenBy(clock.stamps, sentMs, actedByMs, true, low, high);
    return {low, high};
}

// `clock` as it places the copy of an upload under any offset or history tried: the stamps
// anywhere within how far either way of the Date they are tried, and where they are taken to lie.
ServerCopyFinder::Clock nearClockOf(const ServerCopyFinder::Clock& clock) {
    ServerCopyFinder::Clock near = clock;
    qint64 low = clock.stampsOffDateLowMs;
    qint64 high = clock.stampsOffDateHighMs;
    if (clock.stampsStepAtMs) {
        low = std::min(low, clock.stampsOffDateAfterStepLowMs);
        high = std::max(high, clock.stampsOffDateAfterStepHighMs);
    }
    if (clock.stampsTriedWithinMs > 0) {
        low = std::min(low, -clock.stampsTriedWithinMs);
        high = std::max(high, clock.stampsTriedWithinMs);
    }
    near.stampsStepAtMs.reset();
    near.stampsOffDateLowMs = low;
    near.stampsOffDateHighMs = high;
    return near;
}

// The entries as the time matching sees them, beside `copies`. An edit makes no copy. A record
// whose copy, known by its id, is not among them (taken out by copiesOf, or edited into other
// words) is explained by that id: the confirmed upload that gave the id left it and no other;
// of a record a look-up found, the one upload that could have left it did, and of several none
// is known to have, so each may have left one more.
QList<Entry> matchedByTime(const QList<Entry>& entries, const QList<Copy>& copies) {
    QSet<qint64> present;
    for (const Copy& copy : copies)
        present.insert(copy.id);
    QList<Entry> matched;
    for (Entry entry : entries) {
        if (entry.editOf)
            continue;
        if (entry.serverId && !present.contains(*entry.serverId)) {
            const auto confirmed = std::find_if(entry.sends.cbegin(), entry.sends.cend(), [](const Send& send) {
                return send.outcome == Send::Outcome::Confirmed;
            });
            if (confirmed != entry.sends.cend()) {
                entry.sends.erase(confirmed);
            } else if (entry.found && std::count_if(entry.sends.cbegin(), entry.sends.cend(), [](const Send& send) {
                           return send.mayHaveLeftACopy();
                       }) == 1) {
                entry.sends.removeIf([](const Send& send) { return send.mayHaveLeftACopy(); });
            }
        }
        matched.append(entry);
    }
    return matched;
}

// Whether nothing the device saw bounds the server's clock when it may have acted on `send`: it
// went out knowing nothing of that clock, and nothing of it was observed since. Its copy may lie
// anywhere.
bool restsOnAGuess(const Send& send, const ServerCopyFinder::Clock& clock) {
    if (send.offsetLowMs && send.offsetHighMs)
        return false;
    const qint64 sentMs = send.sentAt * kSecondMs;
    const auto seenSince = [sentMs](const Stretch& stretch) { return stretch.toMs >= sentMs; };
    return std::none_of(clock.dates.cbegin(), clock.dates.cend(), seenSince) &&
           std::none_of(clock.stamps.cbegin(), clock.stamps.cend(), seenSince);
}

bool anyRestsOnAGuess(const QList<Entry>& entries, const ServerCopyFinder::Clock& clock) {
    return std::any_of(entries.cbegin(), entries.cend(), [&clock](const Entry& entry) {
        return std::any_of(entry.sends.cbegin(), entry.sends.cend(), [&clock](const Send& send) {
            return send.mayHaveLeftACopy() && restsOnAGuess(send, clock);
        });
    });
}

// Whether the server confirmed `send` only after a read of the timeline asked for at `readAt`
// went out: the read may have been served before the server acted on it.
bool confirmedAfter(const Send& send, qint64 readAt) {
    return isConfirmed(send) && *send.answeredAt >= readAt;
}

// The uploads of `entries` that may have left a copy in a timeline read at `readAt`. A confirmed
// upload left exactly one, unless it was confirmed after the read went out: its copy may be
// missing from it. A record a look-up settled as stored left at least one: the first of its
// uploads stands for them all, each with the hull of their spans.
QList<Upload> uploadsOf(const QList<Entry>& entries, const QList<Copy>& copies, const ServerCopyFinder::Clock& clock,
                        qint64 readAt) {
    QSet<qint64> present;
    for (const Copy& copy : copies)
        present.insert(copy.id);
    QList<Upload> uploads;
    for (const Entry& entry : entries) {
        const qsizetype firstOfEntry = uploads.size();
        for (const Send& send : entry.sends) {
            if (!send.mayHaveLeftACopy())
                continue;
            const bool unanswered = send.outcome == Send::Outcome::Unanswered;
            const bool required = !unanswered && !confirmedAfter(send, readAt);
            uploads.append(Upload{ServerCopyFinder::spanOf(entry, send, clock), send.id, entry.id, required, unanswered,
                                  send.sentAt + kLate + kSlack});
            uploads.last().near = ServerCopyFinder::spanOf(entry, send, nearClockOf(clock));
        }
        const bool settledAsStored = entry.found && std::none_of(entry.sends.cbegin(), entry.sends.cend(), isConfirmed);
        if (!settledAsStored || firstOfEntry == uploads.size())
            continue;
        // Its copy named and taken out, one of its uploads left it: none is shown to have left
        // nothing, each may have left one more.
        if (entry.serverId && !present.contains(*entry.serverId)) {
            for (qsizetype i = firstOfEntry; i < uploads.size(); ++i)
                uploads[i].ofSettledRecord = true;
            continue;
        }
        Span hull = uploads.at(firstOfEntry).span;
        Span near = uploads.at(firstOfEntry).near;
        for (qsizetype i = firstOfEntry; i < uploads.size(); ++i) {
            hull = {std::min(hull.from, uploads.at(i).span.from), std::max(hull.to, uploads.at(i).span.to)};
            near = {std::min(near.from, uploads.at(i).near.from), std::max(near.to, uploads.at(i).near.to)};
        }
        for (qsizetype i = firstOfEntry; i < uploads.size(); ++i) {
            uploads[i].span = hull;
            uploads[i].near = near;
            uploads[i].ofSettledRecord = true;
        }
        uploads[firstOfEntry].required = true;
    }
    return uploads;
}

// The latest time at which a copy of a record made before the ledger was complete can lie.
qint64 uncoveredUntil(qint64 coveredSince, const QList<Entry>& entries, const ServerCopyFinder::Clock& clock) {
    if (coveredSince <= 0)
        return std::numeric_limits<qint64>::min();
    qint64 highestMs = kSkew * kSecondMs;
    for (const QList<Stretch>* series : {&clock.dates, &clock.stamps}) {
        for (const Stretch& stretch : *series)
            highestMs = std::max(highestMs, stretch.highMs);
    }
    for (const Entry& entry : entries) {
        for (const Send& send : entry.sends)
            highestMs = std::max(highestMs, send.offsetHighMs.value_or(0));
    }
    highestMs += std::max({qint64(0), clock.stampsOffDateHighMs,
                           clock.stampsStepAtMs ? clock.stampsOffDateAfterStepHighMs : qint64(0)});
    return coveredSince + (highestMs + kSecondMs - 1) / kSecondMs + kLate + kSlack;
}

// One chain: `members` (indices into `uploads`), whose spans overlap into one, and the copies
// that lie in it.
class Chain {
public:
    Chain(const QList<Upload>& uploads, QList<int> members, const QList<Copy>& copies)
        : uploads_(uploads), members_(std::move(members)) {
        Span hull{std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
        QList<Span> spans;
        QList<bool> required;
        for (const int upload : members_) {
            const Span& span = uploads_.at(upload).span;
            hull = {std::min(hull.from, span.from), std::max(hull.to, span.to)};
            spans.append(span);
            required.append(uploads_.at(upload).required);
        }
        hull_ = hull;
        const auto byTime = [](const Copy& copy, qint64 time) { return copy.time < time; };
        const auto first = std::lower_bound(copies.cbegin(), copies.cend(), hull.from, byTime);
        QList<qint64> times;
        for (auto copy = first; copy != copies.cend() && copy->time <= hull.to; ++copy) {
            times.append(copy->time);
            copyIds_.append(copy->id);
        }
        explanation_.emplace(std::move(times), std::move(spans), std::move(required));
    }

    const Span& hull() const { return hull_; }
    bool explained() const { return explanation_->exists(); }

    // The members that are uploads of `entryId` and went unanswered, or all of them.
    QList<int> ownOf(qint64 entryId, bool answeredToo = false) const {
        QList<int> own;
        for (int member = 0; member < members_.size(); ++member) {
            const Upload& upload = uploads_.at(members_.at(member));
            if (upload.entryId == entryId && (upload.unanswered || answeredToo))
                own.append(member);
        }
        return own;
    }

    // The copy every explanation gives one of `own`, when there is one.
    std::optional<qint64> copyAlwaysLeftBy(const QList<int>& own) const {
        if (!explanation_->oneOfAlwaysLeftOne(own))
            return std::nullopt;
        for (const int member : own) {
            if (const int copy = explanation_->copyOf(member); copy >= 0)
                return copyIds_.at(copy);
        }
        return std::nullopt;
    }

    // Its unanswered uploads that no explanation gives a copy and the server can no longer act on;
    // never one of a record settled as stored, whose copy any of its uploads may have left.
    QList<qint64> disproven(qint64 readAt) const {
        QList<qint64> sends;
        for (int member = 0; member < members_.size(); ++member) {
            const Upload& upload = uploads_.at(members_.at(member));
            if (upload.unanswered && !upload.ofSettledRecord && upload.lateLimit < readAt &&
                explanation_->neverLeftOne(member))
                sends.append(upload.sendId);
        }
        return sends;
    }

    bool isDisproven(int member, qint64 readAt) const {
        const Upload& upload = uploads_.at(members_.at(member));
        return upload.lateLimit < readAt && explanation_->neverLeftOne(member);
    }

    // Until when an upload that may still be acted on could leave a copy where one of `own` lies.
    std::optional<qint64> waitUntil(const QList<int>& own, qint64 readAt) const {
        std::optional<qint64> until;
        for (const int member : members_) {
            const Upload& live = uploads_.at(member);
            if (!live.unanswered || live.lateLimit < readAt)
                continue;
            for (const int mine : own) {
                if (meet(live.span, uploads_.at(members_.at(mine)).span))
                    until = std::max(until.value_or(0), live.lateLimit + 1);
            }
        }
        return until;
    }

private:
    const QList<Upload>& uploads_;
    QList<int> members_;
    Span hull_;
    QList<qint64> copyIds_;
    std::optional<CopyExplanation> explanation_;
};

} // namespace

Span ServerCopyFinder::spanOf(const Entry& record, const Send& send, const Clock& clock) {
    const auto [lowMs, highMs] = offsetsOf(send, clock);
    const qint64 low = qint64(std::floor(double(lowMs) / double(kSecondMs)));
    const qint64 high = qint64(std::ceil(double(highMs) / double(kSecondMs)));
    // A record timed after its sending (the device's clock set back between) went with no time
    // passed since it was made: the server stamps it with its own time of acting.
    const qint64 stampedFrom = std::min(record.time, send.sentAt);
    return {stampedFrom + low - kSlack, stampedFrom + high + actingOf(send) + kSlack};
}

qint64 ServerCopyFinder::actedByMs(const Send& send) {
    return (send.sentAt + actingOf(send) + 1) * kSecondMs;
}

bool ServerCopyFinder::mayStillBeActedOn(const Send& send, qint64 now) {
    return send.outcome == Send::Outcome::Unanswered && send.sentAt + kLate + kSlack >= now;
}

bool ServerCopyFinder::mayStillBeActedOn(const Entry& record, qint64 now) {
    return std::any_of(record.sends.cbegin(), record.sends.cend(),
                       [now](const Send& send) { return mayStillBeActedOn(send, now); });
}

QList<Copy> ServerCopyFinder::copiesOf(const CustomerDetailEntity& customer, qint64 sid, const Entry& like,
                                       const QList<Entry>& ledger) {
    // A confirmation's id, an edit's target and a look-up's find each name the copy of one
    // record: once named, a copy is that record's, and no other is ever settled on it.
    QSet<qint64> known;
    for (const Entry& entry : ledger) {
        if (entry.kind == like.kind && entry.serverId)
            known.insert(*entry.serverId);
    }
    QList<Copy> copies;
    if (like.kind == Entry::Kind::Contact) {
        for (const ContactDetailEntity& contact : customer.contactdetails) {
            if (contact.type == like.contactType && contact.srcSalesID == sid && !known.contains(contact.ID))
                copies.append({contact.ID, contact.time});
        }
    } else {
        for (const TraceDetailEntity& note : customer.clienttracedetails) {
            if (note.salesID == sid && note.content == like.content && !known.contains(note.ID))
                copies.append({note.ID, note.time});
        }
    }
    return copies;
}

QList<Stretch> ServerCopyFinder::stampsOf(const CustomerDetailEntity& customer, qint64 sid, const QList<Entry>& kind,
                                          const Clock& clock, qint64 readAt) {
    if (kind.isEmpty())
        return {};
    // Every copy of the kind, those the ledger knows by id too: a confirmed note's is one.
    const QList<Copy> copies = copiesOf(customer, sid, kind.first(), {});
    QList<Stretch> observed;
    for (const Entry& entry : kind) {
        // Its only upload, confirmed: no other can have left the copy found. An edit made no
        // copy: the note it changed keeps the time of its own upload.
        // Confirmed after the read went out, its copy may be missing from it.
        if (entry.found || entry.editOf || entry.sends.size() != 1 || !isConfirmed(entry.sends.first()) ||
            confirmedAfter(entry.sends.first(), readAt))
            continue;
        const Send& send = entry.sends.first();
        std::optional<qint64> copyTime;
        if (entry.kind == Entry::Kind::Note) {
            const auto byId = std::find_if(copies.cbegin(), copies.cend(),
                                           [&entry](const Copy& copy) { return copy.id == entry.serverId; });
            if (byId != copies.cend())
                copyTime = byId->time;
        } else {
            const Span known = spanOf(entry, send, clock);
            const Span where{std::min(known.from, entry.time - kSkew - kSlack),
                             std::max(known.to, entry.time + kSkew + actingOf(send) + kSlack)};
            const auto inIt = [&where](const Copy& copy) { return where.holds(copy.time); };
            const auto it = std::find_if(copies.cbegin(), copies.cend(), inIt);
            if (it != copies.cend() && std::count_if(copies.cbegin(), copies.cend(), inIt) == 1)
                copyTime = it->time;
        }
        if (!copyTime)
            continue;
        // The copy lies at the record's time plus the offset, later by as long as the server took.
        const qint64 apart = *copyTime - entry.time;
        observed.append({(apart - actingOf(send) - kSlack) * kSecondMs, (apart + kSlack) * kSecondMs,
                         send.sentAt * kSecondMs, *send.answeredAt * kSecondMs});
    }
    return observed;
}

ServerCopyFinder::Layout ServerCopyFinder::layoutOf(const QList<Copy>& copies, const QList<Entry>& entries,
                                                   const Clock& clock, qint64 readAt, qint64 coveredSince) {
    Layout layout;
    layout.copies = copies;
    std::sort(layout.copies.begin(), layout.copies.end(), [](const Copy& a, const Copy& b) { return a.time < b.time; });
    layout.uploads = uploadsOf(matchedByTime(entries, layout.copies), layout.copies, clock, readAt);
    const QList<Upload>& uploads = layout.uploads;
    QList<int> order(uploads.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&uploads](int a, int b) { return uploads.at(a).span.from < uploads.at(b).span.from; });
    for (qsizetype at = 0; at < order.size();) {
        QList<int> members{order.at(at)};
        qint64 reach = uploads.at(order.at(at)).span.to;
        for (++at; at < order.size() && uploads.at(order.at(at)).span.from <= reach; ++at) {
            members.append(order.at(at));
            reach = std::max(reach, uploads.at(order.at(at)).span.to);
        }
        layout.chains.append(members);
    }
    QList<Span> nears;
    for (const Upload& upload : uploads)
        nears.append(upload.near);
    std::sort(nears.begin(), nears.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    for (const Span& near : nears) {
        if (!layout.near.isEmpty() && near.from <= layout.near.last().to + 1)
            layout.near.last().to = std::max(layout.near.last().to, near.to);
        else
            layout.near.append(near);
    }
    layout.unknownUntil = uncoveredUntil(coveredSince, entries, clock);
    layout.guessed = anyRestsOnAGuess(entries, clock);
    return layout;
}

bool ServerCopyFinder::isStoredUnnamed(const Entry& entry) {
    return entry.kind == Entry::Kind::Note && !entry.editOf && !entry.serverId &&
           (entry.found || std::any_of(entry.sends.cbegin(), entry.sends.cend(), isConfirmed));
}

bool ServerCopyFinder::isWeighed(const Entry& entry) {
    return isStoredUnnamed(entry) || (entry.hasUnanswered() && !entry.isHeldByServer() && !entry.editOf);
}

ServerCopyFinder::Weighing ServerCopyFinder::weigh(const QList<Copy>& copies, const QList<Entry>& entries,
                                                   const Clock& clock, qint64 readAt, qint64 coveredSince) {
    const Layout layout = layoutOf(copies, entries, clock, readAt, coveredSince);
    const QList<Copy>& sorted = layout.copies;
    // Uploads whose spans overlap, directly or through others, are one chain.
    std::vector<Chain> chains;
    for (const QList<int>& members : layout.chains)
        chains.emplace_back(layout.uploads, members, sorted);

    // A chain is trusted when it is explained, no record made before the ledger was complete can
    // have left a copy in it, and no upload of the kind whose copy may lie anywhere can have either.
    const qint64 unknownUntil = layout.unknownUntil;
    const bool guessed = layout.guessed;
    const auto trusted = [unknownUntil, guessed](const Chain& chain) {
        return !guessed && chain.explained() && chain.hull().from > unknownUntil;
    };

    // Every copy the ledger must account for lies in a chain, and every chain is explained.
    const auto inAChain = [&chains](const Copy& copy) {
        return std::any_of(chains.cbegin(), chains.cend(), [&copy](const Chain& chain) { return chain.hull().holds(copy.time); });
    };
    // Where an upload's copy may lie under any offset tried: the same whichever one this is.
    const auto nearAChain = [&layout](const Copy& copy) {
        return std::any_of(layout.near.cbegin(), layout.near.cend(), [&copy](const Span& near) { return near.holds(copy.time); });
    };
    Weighing weighing;
    weighing.explained = std::all_of(sorted.cbegin(), sorted.cend(), [&](const Copy& copy) {
        return copy.time <= unknownUntil || inAChain(copy) || !nearAChain(copy);
    });
    for (const Chain& chain : chains) {
        weighing.explained = weighing.explained && chain.explained();
        if (trusted(chain))
            weighing.disproven.append(chain.disproven(readAt));
    }
    for (const Entry& entry : entries) {
        // A note confirmed, or found by a look-up, without its id is stored: which copy is its own
        // is weighed too, so that what changed on it since can go as an edit of that copy.
        if (!isWeighed(entry))
            continue;
        const bool unnamed = isStoredUnnamed(entry);
        Verdict verdict;
        bool allDisproven = true;
        bool anyOwn = false;
        for (const Chain& chain : chains) {
            const QList<int> own = chain.ownOf(entry.id, unnamed);
            if (own.isEmpty())
                continue;
            anyOwn = true;
            if (const std::optional<qint64> until = chain.waitUntil(own, readAt))
                verdict.waitUntil = std::max(verdict.waitUntil.value_or(0), *until);
            if (!trusted(chain)) {
                allDisproven = false;
                continue;
            }
            if (!verdict.copy)
                verdict.copy = chain.copyAlwaysLeftBy(own);
            allDisproven = allDisproven && std::all_of(own.cbegin(), own.cend(), [&](int member) {
                               return chain.isDisproven(member, readAt);
                           });
        }
        if (verdict.copy)
            verdict.kind = Verdict::Kind::Stored;
        else if (anyOwn && allDisproven && !unnamed)
            verdict.kind = Verdict::Kind::NotStored;
        if (verdict.kind != Verdict::Kind::Unsure)
            verdict.waitUntil.reset();
        weighing.verdicts.insert(entry.id, verdict);
    }
    return weighing;
}
