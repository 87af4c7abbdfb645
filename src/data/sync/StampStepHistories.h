#pragma once

#include "data/sync/DistanceQuestions.h"
#include "data/sync/ServerCopyFinder.h"

#include <QHash>
#include <QSet>

#include <optional>

// Before any copy placed the stamps, or once a step of them was shown, the clock that stamps may
// have stepped on its own between any two uploads, the Date not moving with it: then no one
// offset of the stamps off the Date holds for uploads the server acted on before the step and
// after, and an offset true for none of them may explain every copy and settle a record on a copy
// it did not make. So the histories of one such step are weighed too: a time, one offset before it
// and another from it on (an upload the server may have acted on on either side lying by either).
// Where copies placed the stamps, the first that did may itself follow such a step: the histories
// of a step before it are weighed, the stamps where placed from the step on. What every single
// offset (or the stamps where placed) agreed on stands only where every history that explains the
// copies agrees with it: a record settled, an upload disproven, a copy named.
//
// The spans widened by the whole bound hold every span of every history, and the copies that must
// be explained are the same under each: where a history explains a kind, its explanations are
// among the widened spans', so what those settle alike it settles alike. Only the rest, and the
// records of a kind no single offset explains, are weighed history by history. The offsets tried
// on each side come from the questions the weighing asks of them (DistanceQuestions): a copy in a
// span, a confirmed upload's own copy in its span, a copy or a span's start against the latest
// time a record made before the ledger was complete may have left one, which moves with the
// offset furthest ahead on either side; so the offsets tried after the step depend on the one
// before it. Where the spans are told by the Date alone, an offset is kept only where every
// confirmed upload on its side finds a copy of its kind (its own, where its id names it). Where
// that would be too much work, what the widened spans leave open is sent again: stored twice,
// never lost.
class StampStepHistories {
public:
    // Past this much work (uploads weighed over every history, or distances to try), the widened
    // spans decide: about 200 uploads weighed before placement, fewer where their copies give many
    // distances to try.
    static constexpr qint64 kMostWork = 160 * 1024;

    // The ledgers a look-up weighs: `named` with the copies look-ups named, and `byTime` with
    // found records weighed by time (what tells whether a history explains the copies), each with
    // its kinds; `explainedSomewhere` tells, beside `kindsByTime`, whether any single offset
    // explains that kind's copies (one none explains rules out nothing).
    struct Ledgers {
        QList<UploadLedgerEntry> named;
        QList<QList<UploadLedgerEntry>> kinds;
        QList<UploadLedgerEntry> byTime;
        QList<QList<UploadLedgerEntry>> kindsByTime;
        QList<bool> explainedSomewhere;
    };

    // `clock` as the look-up weighs every offset with it: the Date, and the observations of the
    // stamps where a step of them was shown since they were placed. Or, `placedFromMs` given,
    // `clock` with the stamps placed by copies, the first observation of them made then: they
    // hold from a step before it on, and an upload the server may have acted on before the step
    // lies by any offset before it.
    StampStepHistories(const CustomerDetailEntity& customer, qint64 sid, Ledgers ledgers, ServerCopyFinder::Clock clock,
                       qint64 readAt, qint64 coveredSince, std::optional<qint64> placedFromMs = std::nullopt);

    // `agreed`, what every single offset still possible agreed on, as every history of one step
    // of the stamps also agrees: any other record is sent again once no upload of its kind may
    // still be acted on.
    ServerCopyFinder::Weighing narrowed(ServerCopyFinder::Weighing agreed) const;

private:
    // One upload that may have left a copy, as the histories place it.
    struct Member {
        qint64 sentMs = 0;
        qint64 actedByMs = 0;
        int kind = 0;
        ServerCopyFinder::Span span; // with the stamps on the Date
        ServerCopyFinder::Span placedSpan; // where the copies placed the stamps, with them
        bool confirmed = false;      // leaves exactly one copy, in a kind some offset explains
        // Confirmed with the id of its copy, unedited since: that copy's time.
        std::optional<qint64> ownCopyTime;
    };
    // One history: the stamps `before` seconds off the Date until `atMs`, `after` from it on
    // (where the copies placed them, when none).
    struct History {
        qint64 atMs = 0;
        qint64 before = 0;
        std::optional<qint64> after;
    };

    // `chains`: whether how the spans on the two sides meet is asked too (see questionsOf).
    std::optional<QList<History>> histories(bool chains) const;
    std::optional<DistanceQuestions> questionsOf(const QList<int>& early, const QList<int>& late, bool chains) const;
    QList<qint64> pinned(const QList<qint64>& points, const QList<int>& confirmedSide) const;
    ServerCopyFinder::Clock clockOf(const History& history) const;
    bool explains(const ServerCopyFinder::Clock& clock) const;
    ServerCopyFinder::Clock widenedClock() const;
    QHash<qint64, QSet<qint64>> copiesWithinWidened() const;
    std::optional<qint64> waitOf(qint64 entryId) const;

    const CustomerDetailEntity& customer_;
    qint64 sid_;
    Ledgers ledgers_;
    ServerCopyFinder::Clock clock_;
    qint64 readAt_;
    qint64 coveredSince_;
    std::optional<qint64> placedFromMs_;
    QList<QList<ServerCopyFinder::Copy>> copiesByTime_;
    // By kind, where a copy of a record made before the ledger was complete can lie with the
    // stamps on the Date: it moves with an offset ahead of it.
    QList<qint64> unknownUntil_;
    QList<Member> members_;
};
