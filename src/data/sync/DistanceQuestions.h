#pragma once

#include "data/sync/ServerCopyFinder.h"

#include <optional>
#include <vector>

// The questions the weighing asks of how far the stamps lie off the Date, each one inequality in
// that distance, and the distances worth trying, taken from where the answer of each changes.
// Between two distances tried every question answers alike, so the weighing reads the same; a
// new question brings the distances where it changes with it.
//
// Under a history of one step of the stamps alone, a side's distance moves the spans of the
// uploads on that side; an upload the server may have acted on on both sides is asked on both.
// The latest time a record made before the ledger was complete may have left its copy moves with
// whichever distance lies furthest ahead of the Date, so a span's start passing it is asked of
// the gap between the two distances too: the distances tried after the step then depend on the
// one before it. One distance for all asks everything of that one distance.
class DistanceQuestions {
public:
    enum class Side { Before, After };

    // Distances are tried in whole seconds within `bound` either way of the Date.
    explicit DistanceQuestions(qint64 bound);

    // Whether a copy at `time` lies in `span` (its place with the stamps on the Date), moved by the
    // distance of `side`: a copy of its kind, or a confirmed upload's own copy by its id.
    void copyInSpan(Side side, const ServerCopyFinder::Span& span, qint64 time);
    // Whether a copy at `time` lies at or before `bound`, the latest time a record made before the
    // ledger was complete may have left one with the stamps on the Date: it moves with a distance
    // ahead of the Date, on either side.
    void copyWithinBound(qint64 time, qint64 bound);
    // Whether a span starting at `from` (the stamps on the Date), moved by the distance of `side`,
    // starts past `bound` as it moves with the distance furthest ahead.
    void spanStartPastBound(Side side, qint64 from, qint64 bound);

    // Whether a span that stays where it is (an upload after the step where the copies placed the
    // stamps), starting at `from`, starts past `bound` as it moves with the distance before.
    void fixedStartPastBound(qint64 from, qint64 bound);
    // How the ends of two spans of one kind lie to each other (whether they meet, which starts or
    // ends first: which uploads form a chain, and in what order), `early` moved by the distance
    // before the step and `late` by the one after it: it asks the gap between the two distances.
    void spansMeet(const ServerCopyFinder::Span& early, const ServerCopyFinder::Span& late);
    // The same of a span moved by the distance of `side` and one that stays where it is (an
    // upload after the step where the copies placed the stamps).
    void spanMeetsFixed(Side side, const ServerCopyFinder::Span& moved, const ServerCopyFinder::Span& fixed);

    // How many distances the questions so far change at on one side or the other, a distance on
    // both counted twice but the lowest; the gaps aside.
    qsizetype size() const { return count_; }

    // The distances worth trying for one distance for all, ascending; the first is -bound.
    QList<qint64> single() const;
    // Those worth trying before the step, and, for each of them, after it. Where the stamps after
    // the step are placed, `placedAfter` is the distance after it, furthest ahead of the Date.
    QList<qint64> before(std::optional<qint64> placedAfter = std::nullopt) const;
    // Asked once every question is in.
    QList<qint64> after(qint64 before) const;
    // How many distances before() tries at most.
    qsizetype beforeCount() const { return count_ + qsizetype(gaps_.size()) * (count_ + 1); }

private:
    void mark(std::vector<bool>& side, qint64 point);
    void addGap(qint64 gap);

    qint64 bound_;
    // By side, the distances within the bound at which some answer changes from the one before.
    std::vector<bool> before_;
    std::vector<bool> after_;
    qsizetype count_ = 0;
    // An answer that changes as the distance after the step less the one before it reaches this;
    // in ascending order once the distances after the step are asked for.
    mutable std::vector<qint64> gaps_;
    std::vector<bool> gapMarked_;
    // The distances of after_, ascending, once asked for.
    mutable std::vector<qint64> afterSorted_;
};
