/*
 * Tells, for one offset of the stamps after another, what the server's listed copies say about
 * uploads of one kind. The constructor does the work that no offset changes: it lays out uploads
 * and copies, groups the uploads into chains and notes which chain places belong to which record
 * and send. moveTo() then sets the offset, and explained(), kindOf() and disproven() answer for
 * the one set last. They share weighed(), which shifts a chain's spans over the unmoved copies and
 * rebuilds its facts only when different copies fall into them.
 */
#include "data/sync/KindAtOffsets.h"

#include <algorithm>
#include <limits>

namespace {

using Kind = ServerCopyFinder::Verdict::Kind;
using Window = CopyExplanationFacts::Window;

// Both ends count as inside, so 10 to 20 and 20 to 30 meet at 20.
bool meet(const ServerCopyFinder::Span& a, const ServerCopyFinder::Span& b) {
    return a.from <= b.to && b.from <= a.to;
}

} // namespace

KindAtOffsets::KindAtOffsets(const QList<ServerCopyFinder::Copy>& copies, const QList<UploadLedgerEntry>& kind,
                             const ServerCopyFinder::Clock& clock, qint64 readAt, qint64 coveredSince)
    : layout_(ServerCopyFinder::layoutOf(copies, kind, clock, readAt, coveredSince)), readAt_(readAt),
      covered_(coveredSince > 0) {
    const QList<ServerCopyFinder::Upload>& uploads = layout_.uploads;
    for (const QList<int>& members : layout_.chains) {
        Chain chain;
        chain.members = members;
        // Starts inside out, so the first member sets both ends.
        chain.hull = {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
        for (const int member : members) {
            chain.hull = {std::min(chain.hull.from, uploads.at(member).span.from),
                          std::max(chain.hull.to, uploads.at(member).span.to)};
        }
        chains_.push_back(std::move(chain));
    }
    // Where an upload's copy may lie under any offset tried, as weigh() tells it: the same at every one.
    for (const ServerCopyFinder::Copy& copy : layout_.copies) {
        // Has to be in ascending time: weighed() searches this list by halves, and explained()
        // walks the times picked from it once, front to back.
        copyTimes_.push_back(copy.time);
        if (std::any_of(layout_.near.cbegin(), layout_.near.cend(),
                        [&copy](const ServerCopyFinder::Span& near) { return near.holds(copy.time); }))
            nearTimes_.append(copy.time);
    }
    for (int chain = 0; chain < int(chains_.size()); ++chain) {
        const QList<int>& members = chains_.at(size_t(chain)).members;
        for (int member = 0; member < members.size(); ++member) {
            const ServerCopyFinder::Upload& upload = uploads.at(members.at(member));
            // The pair holds the chain and the place within that chain, not the upload's index in
            // the layout; the facts are asked by that place.
            if (upload.unanswered && !upload.ofSettledRecord)
                sends_.insert(upload.sendId, {chain, member});
        }
    }
    for (const UploadLedgerEntry& entry : kind) {
        if (!ServerCopyFinder::isWeighed(entry))
            continue;
        Record record;
        record.confirmedUnnamed = ServerCopyFinder::isStoredUnnamed(entry);
        for (int chain = 0; chain < int(chains_.size()); ++chain) {
            const QList<int>& members = chains_.at(size_t(chain)).members;
            Owned owned{chain, {}};
            for (int member = 0; member < members.size(); ++member) {
                const ServerCopyFinder::Upload& upload = uploads.at(members.at(member));
                if (upload.entryId == entry.id && (upload.unanswered || record.confirmedUnnamed))
                    owned.members.append(member);
            }
            if (owned.members.isEmpty())
                continue;
            // An upload that may still be acted on could leave a copy where one of its own lies.
            std::optional<qint64> until;
            for (const int member : members) {
                const ServerCopyFinder::Upload& live = uploads.at(member);
                if (!live.unanswered || live.lateLimit < readAt)
                    continue;
                for (const int mine : owned.members) {
                    if (meet(live.span, uploads.at(members.at(mine)).span))
                        until = std::max(until.value_or(0), live.lateLimit + 1);
                }
            }
            // One past the late limit, because kindOf() rules an upload out only when its limit
            // lies before the reading: with a limit of 100, a reading at 101 is the first that
            // can.
            if (until)
                record.waitUntil = std::max(record.waitUntil.value_or(0), *until);
            record.owned.append(owned);
        }
        records_.insert(entry.id, record);
    }
}

void KindAtOffsets::moveTo(qint64 shift) {
    shift_ = shift;
}

// The bound moves with the stamps where they lie ahead of the Date.
qint64 KindAtOffsets::unknownUntil() const {
    // Stamps behind the Date do not pull the bound back: a bound of 500 becomes 530 at a shift of
    // 30 and stays 500 at -30.
    return covered_ ? layout_.unknownUntil + std::max<qint64>(0, shift_) : layout_.unknownUntil;
}

KindAtOffsets::Chain& KindAtOffsets::weighed(int index) {
    Chain& chain = chains_[size_t(index)];
    if (chain.weighed && chain.weighedAt == shift_)
        return chain;
    const auto firstFrom = [this](qint64 time) {
        return int(std::lower_bound(copyTimes_.cbegin(), copyTimes_.cend(), time) - copyTimes_.cbegin());
    };
    const auto firstPast = [this](qint64 time) {
        return int(std::upper_bound(copyTimes_.cbegin(), copyTimes_.cend(), time) - copyTimes_.cbegin());
    };
    const int first = firstFrom(chain.hull.from + shift_);
    const int copies = firstPast(chain.hull.to + shift_) - first;
    QList<Window> windows;
    windows.reserve(chain.members.size());
    QList<bool> required;
    required.reserve(chain.members.size());
    for (const int member : chain.members) {
        const ServerCopyFinder::Upload& upload = layout_.uploads.at(member);
        // Windows count from the chain's first copy, the end exclusive. With copies at 100, 105
        // and 110 and a hull of 104 to 110, first is 1 and copies is 2; a span of 104 to 106 gives
        // 0 and 1.
        windows.append({firstFrom(upload.span.from + shift_) - first, firstPast(upload.span.to + shift_) - first});
        required.append(upload.required);
    }
    chain.weighed = true;
    chain.weighedAt = shift_;
    // The same copies in the same spans: what was told of them holds.
    if (!chain.facts || copies != chain.copies || windows != chain.windows) {
        chain.facts = std::make_unique<CopyExplanationFacts>(copies, windows, std::move(required));
        chain.copies = copies;
        chain.windows = std::move(windows);
    }
    return chain;
}

// A chain counts as evidence only if it starts strictly past the bound and its copies can be
// explained at all. The facts come last, so a chain that fails the cheaper tests is not weighed
// for them.
bool KindAtOffsets::trusted(int chain) {
    return !layout_.guessed && chains_.at(size_t(chain)).hull.from + shift_ > unknownUntil() &&
           weighed(chain).facts->exists();
}

bool KindAtOffsets::explained() {
    const qint64 unknown = unknownUntil();
    size_t chain = 0;
    for (const qint64 time : nearTimes_) {
        if (time <= unknown)
            continue;
        // Chain and time only move forward, which needs the hulls in ascending order. With shifted
        // hulls of 105 to 115 and 135 to 145, a copy at 120 passes the first and lies before the
        // second, so nothing explains it.
        while (chain < chains_.size() && chains_.at(chain).hull.to + shift_ < time)
            ++chain;
        if (chain == chains_.size() || chains_.at(chain).hull.from + shift_ > time)
            return false;
    }
    for (int index = 0; index < int(chains_.size()); ++index) {
        if (!weighed(index).facts->exists())
            return false;
    }
    return true;
}

ServerCopyFinder::Verdict::Kind KindAtOffsets::kindOf(qint64 entryId) {
    // The id must be that of a weighed entry given to the constructor, since the result is used
    // without a check.
    const auto record = records_.constFind(entryId);
    bool stored = false;
    bool anyOwn = false;
    bool allDisproven = true;
    for (const Owned& owned : record->owned) {
        anyOwn = true;
        if (!trusted(owned.chain)) {
            // An untrusted chain rules out NotStored, yet another chain can still prove the record
            // stored.
            allDisproven = false;
            continue;
        }
        Chain& chain = weighed(owned.chain);
        stored = stored || chain.facts->oneOfAlwaysLeftOne(owned.members);
        allDisproven = allDisproven && std::all_of(owned.members.cbegin(), owned.members.cend(), [&](int member) {
                           // An upload that may still be acted on at the time of reading is not
                           // disproven by a missing copy.
                           return layout_.uploads.at(chain.members.at(member)).lateLimit < readAt_ &&
                                  chain.facts->neverLeftOne(member);
                       });
    }
    if (stored)
        return Kind::Stored;
    // Without anyOwn, a record with no upload in a chain would pass as disproven, as nothing
    // contradicted it.
    return anyOwn && allDisproven && !record->confirmedUnnamed ? Kind::NotStored : Kind::Unsure;
}

bool KindAtOffsets::disproven(qint64 sendId) {
    // Expects a send noted by the constructor, unanswered and not of a settled record; value()
    // gives a default place for an unknown id, not an error.
    const auto [chain, member] = sends_.value(sendId);
    if (layout_.uploads.at(chains_.at(size_t(chain)).members.at(member)).lateLimit >= readAt_ || !trusted(chain))
        return false;
    return weighed(chain).facts->neverLeftOne(member);
}
