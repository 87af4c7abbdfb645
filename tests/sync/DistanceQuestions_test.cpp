#include "data/sync/DistanceQuestions.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>
#include <unordered_set>

// The distances tried for a history of one step of the stamps, held against every whole second on
// each side: every way the questions can answer at some pair of seconds is met at a pair tried.
// Each seeded set of questions is told to DistanceQuestions and, beside it, as plain inequalities
// over both distances; a bound of a few minutes keeps every pair of seconds cheap to visit.

namespace {

using Side = DistanceQuestions::Side;
using Span = ServerCopyFinder::Span;

constexpr qint64 kBound = 120;

// One question as an inequality over the distance before the step and the one after it.
using Answer = std::function<bool(qint64 before, qint64 after)>;

struct Questions {
    DistanceQuestions told{kBound};
    QList<Answer> plain;
    QList<qint64> placedAfter; // none, or the one distance after the step where placed
};

qint64 moved(Side side, qint64 before, qint64 after) {
    return side == Side::Before ? before : after;
}

// Spans, copies and bounds within a few minutes of each other, asked every way the weighing asks.
Questions questionsOf(quint32 seed) {
    QRandomGenerator random(seed);
    const auto between = [&random](qint64 from, qint64 to) { return from + qint64(random.bounded(quint32(to - from + 1))); };
    const auto sideOf = [&random] { return random.bounded(2) ? Side::Before : Side::After; };
    Questions made;
    if (random.bounded(4) == 0)
        made.placedAfter.append(between(-kBound, kBound));
    const qint64 bound = between(-200, 200);
    for (int each = int(between(2, 6)); each > 0; --each) {
        const Side side = made.placedAfter.isEmpty() ? sideOf() : Side::Before;
        const qint64 from = between(-200, 200);
        const Span span{from, from + between(0, 120)};
        const qint64 copy = between(-300, 300);
        made.told.copyInSpan(side, span, copy);
        made.plain.append([=](qint64 before, qint64 after) {
            return copy >= span.from + moved(side, before, after) && copy <= span.to + moved(side, before, after);
        });
        if (random.bounded(2) == 0) {
            made.told.spanStartPastBound(side, span.from, bound);
            made.plain.append([=](qint64 before, qint64 after) {
                return span.from + moved(side, before, after) > bound + std::max({qint64(0), before, after});
            });
        }
        if (random.bounded(2) == 0) {
            const qint64 other = between(-200, 200);
            const Span late{other, other + between(0, 120)};
            if (made.placedAfter.isEmpty()) {
                made.told.spansMeet(span, late);
                made.plain.append([=](qint64 before, qint64 after) {
                    return span.from + before <= late.to + after && late.from + after <= span.to + before;
                });
                made.plain.append([=](qint64 before, qint64 after) { return span.from + before < late.from + after; });
            } else {
                made.told.spanMeetsFixed(Side::Before, span, late);
                made.plain.append([=](qint64 before, qint64) {
                    return span.from + before <= late.to && late.from <= span.to + before;
                });
                made.told.fixedStartPastBound(late.from, bound);
                made.plain.append([=](qint64 before, qint64 after) {
                    return late.from > bound + std::max({qint64(0), before, after});
                });
            }
        }
    }
    for (int each = int(between(0, 2)); each > 0; --each) {
        const qint64 copy = between(-300, 300);
        made.told.copyWithinBound(copy, bound);
        made.plain.append([=](qint64 before, qint64 after) { return copy <= bound + std::max({qint64(0), before, after}); });
    }
    return made;
}

quint64 answersAt(const Questions& questions, qint64 before, qint64 after) {
    quint64 answers = 0;
    for (qsizetype at = 0; at < questions.plain.size(); ++at) {
        if (questions.plain.at(at)(before, after))
            answers |= quint64(1) << at;
    }
    return answers;
}

TEST(DistanceQuestions, EveryWayTheQuestionsAnswerAtAnyPairOfSecondsIsMetAtAPairTried) {
    constexpr quint32 kSeeds = 400;
    int pairsTried = 0;
    for (quint32 seed = 1; seed <= kSeeds; ++seed) {
        SCOPED_TRACE(seed);
        const Questions questions = questionsOf(seed);
        ASSERT_LT(questions.plain.size(), 64);
        const std::optional<qint64> placed =
            questions.placedAfter.isEmpty() ? std::nullopt : std::optional<qint64>(questions.placedAfter.first());
        std::unordered_set<quint64> met;
        for (const qint64 before : questions.told.before(placed)) {
            const QList<qint64> afters = placed ? QList<qint64>{*placed} : questions.told.after(before);
            for (const qint64 after : afters) {
                met.insert(answersAt(questions, before, after));
                ++pairsTried;
            }
        }
        for (qint64 before = -kBound; before <= kBound; ++before) {
            for (qint64 after = -kBound; after <= kBound; ++after) {
                if (placed && after != *placed)
                    continue;
                ASSERT_TRUE(met.contains(answersAt(questions, before, after)))
                    << "the answers at " << before << " s before the step and " << after << " s after it";
            }
        }
    }
    // The pairs tried are far fewer than every pair of seconds.
    EXPECT_LT(pairsTried, int(kSeeds) * (2 * kBound + 1) * (2 * kBound + 1) / 4);
    RecordProperty("pairsTried", pairsTried);
}

// One distance for all: every way the questions answer at a second is met at a distance tried.
TEST(DistanceQuestions, EveryWayTheQuestionsAnswerAtAnySecondIsMetAtADistanceTriedForOneDistance) {
    for (quint32 seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        const Questions questions = questionsOf(seed);
        std::unordered_set<quint64> met;
        for (const qint64 distance : questions.told.single())
            met.insert(answersAt(questions, distance, distance));
        for (qint64 distance = -kBound; distance <= kBound; ++distance)
            ASSERT_TRUE(met.contains(answersAt(questions, distance, distance))) << "the answers at " << distance << " s";
    }
}

} // namespace
