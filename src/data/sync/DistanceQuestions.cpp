#include "data/sync/DistanceQuestions.h"

#include <algorithm>

DistanceQuestions::DistanceQuestions(qint64 bound)
    : bound_(bound), before_(size_t(2 * bound + 1), false), after_(size_t(2 * bound + 1), false),
      gapMarked_(size_t(4 * bound + 2), false) {
    // The lowest distance within the bound begins every answer.
    before_[0] = true;
    after_[0] = true;
    count_ = 1;
}

void DistanceQuestions::mark(std::vector<bool>& side, qint64 point) {
    if (point < -bound_ || point > bound_ || side[size_t(point + bound_)])
        return;
    side[size_t(point + bound_)] = true;
    ++count_;
}

void DistanceQuestions::copyInSpan(Side side, const ServerCopyFinder::Span& span, qint64 time) {
    // time - span.to <= distance <= time - span.from
    std::vector<bool>& points = side == Side::Before ? before_ : after_;
    mark(points, time - span.to);
    mark(points, time - span.from + 1);
}

void DistanceQuestions::copyWithinBound(qint64 time, qint64 bound) {
    // time <= bound + max(0, before, after): always so where the copy lies at or before the bound.
    if (time <= bound)
        return;
    mark(before_, time - bound);
    mark(after_, time - bound);
}

void DistanceQuestions::spanStartPastBound(Side side, qint64 from, qint64 bound) {
    // from + distance > bound + max(0, before, after): past the bound as it lies with the stamps
    // on the Date, and as it moves with either distance ahead of it. With one distance for all
    // the last is from > bound, whatever the distance; with two, it asks their gap.
    mark(side == Side::Before ? before_ : after_, bound - from + 1);
    addGap(side == Side::Before ? from - bound : bound - from + 1);
}

void DistanceQuestions::fixedStartPastBound(qint64 from, qint64 bound) {
    // from > bound + before, where the distance before lies ahead of the one after.
    mark(before_, from - bound);
}

void DistanceQuestions::spansMeet(const ServerCopyFinder::Span& early, const ServerCopyFinder::Span& late) {
    // early.x + before against late.y + after, for each end x of one and y of the other: the gap
    // `after - before` against early.x - late.y, the two lying level there and apart past it.
    for (const qint64 x : {early.from, early.to}) {
        for (const qint64 y : {late.from, late.to}) {
            addGap(x - y);
            addGap(x - y + 1);
        }
    }
}

void DistanceQuestions::spanMeetsFixed(Side side, const ServerCopyFinder::Span& moved,
                                       const ServerCopyFinder::Span& fixed) {
    std::vector<bool>& points = side == Side::Before ? before_ : after_;
    for (const qint64 x : {moved.from, moved.to}) {
        for (const qint64 y : {fixed.from, fixed.to}) {
            mark(points, y - x);
            mark(points, y - x + 1);
        }
    }
}

void DistanceQuestions::addGap(qint64 gap) {
    // The gap between two distances within the bound lies within twice the bound either way.
    if (gap < -2 * bound_ || gap > 2 * bound_ + 1 || gapMarked_[size_t(gap + 2 * bound_)])
        return;
    gapMarked_[size_t(gap + 2 * bound_)] = true;
    gaps_.push_back(gap);
}

QList<qint64> DistanceQuestions::single() const {
    QList<qint64> points;
    for (size_t at = 0; at < before_.size(); ++at) {
        if (before_[at] || after_[at])
            points.append(qint64(at) - bound_);
    }
    return points;
}

QList<qint64> DistanceQuestions::before(std::optional<qint64> placedAfter) const {
    // Besides where an answer before the step changes, where a gap's line meets one of the lines
    // the distance after the step changes at (the lowest of them too): a region the gap bounds on
    // one side and such a line on the other begins there. Placed, the distance after is one line.
    std::vector<bool> points = before_;
    const auto add = [&points, this](qint64 point) {
        if (point >= -bound_ && point <= bound_)
            points[size_t(point + bound_)] = true;
    };
    std::vector<qint64> lines;
    if (placedAfter)
        lines.push_back(*placedAfter);
    for (size_t at = 0; at < after_.size() && !placedAfter && !gaps_.empty(); ++at) {
        if (after_[at])
            lines.push_back(qint64(at) - bound_);
    }
    for (const qint64 gap : gaps_) {
        for (const qint64 line : lines)
            add(line - gap + 1);
    }
    QList<qint64> tried;
    for (size_t at = 0; at < points.size(); ++at) {
        if (points[at])
            tried.append(qint64(at) - bound_);
    }
    return tried;
}

QList<qint64> DistanceQuestions::after(qint64 before) const {
    // The distances the answers after the step change at alone, merged with the gaps' lines.
    if (afterSorted_.empty()) {
        for (size_t at = 0; at < after_.size(); ++at) {
            if (after_[at])
                afterSorted_.push_back(qint64(at) - bound_);
        }
        std::sort(gaps_.begin(), gaps_.end());
    }
    QList<qint64> tried;
    tried.reserve(qsizetype(afterSorted_.size() + gaps_.size()));
    auto point = afterSorted_.cbegin();
    auto gap = gaps_.cbegin();
    while (point != afterSorted_.cend() || gap != gaps_.cend()) {
        qint64 next = 0;
        if (gap == gaps_.cend() || (point != afterSorted_.cend() && *point <= before + *gap))
            next = *point++;
        else
            next = before + *gap++;
        if (next >= -bound_ && next <= bound_ && (tried.isEmpty() || tried.last() != next))
            tried.append(next);
    }
    return tried;
}
