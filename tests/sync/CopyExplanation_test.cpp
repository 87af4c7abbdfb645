/*
 * Checks CopyExplanation against brute force. A recursive search lists every way to hand the
 * copies to uploads whose spans hold them, and the class's answers for each upload and each pair
 * are compared with what that list says. Ten cases are written by hand and 400 are random, the
 * random ones with at most five copies and six uploads, because the search tries every
 * combination.
 */
#include "data/sync/CopyExplanation.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Span = CopyExplanation::Span;

// Every explanation of `copies` by `uploads`, by trying every assignment: for each upload, the
// copy it left or -1. For the small cases below only.
QList<QList<int>> everyExplanation(const QList<qint64>& copies, const QList<Span>& uploads,
                                   const QList<bool>& required) {
    QList<QList<int>> found;
    QList<int> copyOf(uploads.size(), -1);
    QList<bool> used(copies.size(), false);
    // A std::function, because a lambda held in an auto variable could not call itself by name.
    std::function<void(int)> extend = [&](int upload) {
        if (upload == uploads.size()) {
            // Only an assignment that uses up every copy counts. With no copies this holds at
            // once, so leaving all uploads without one is an explanation unless one of them is
            // required.
            if (std::all_of(used.cbegin(), used.cend(), [](bool taken) { return taken; }))
                found.append(copyOf);
            return;
        }
        // A list shorter than the uploads reads as optional for the rest, so a case may leave it
        // empty.
        if (!required.value(upload, false)) {
            copyOf[upload] = -1;
            extend(upload + 1);
        }
        for (int copy = 0; copy < copies.size(); ++copy) {
            if (used.at(copy) || !uploads.at(upload).holds(copies.at(copy)))
                continue;
            // The copy is given back once the deeper calls return; otherwise later branches would
            // find it still taken.
            used[copy] = true;
            copyOf[upload] = copy;
            extend(upload + 1);
            used[copy] = false;
            copyOf[upload] = -1;
        }
    };
    extend(0);
    return found;
}

// Whether an explanation exists, and which uploads every one or none gives a copy, agree with
// trying every assignment, on hand-made cases where a greedy share in time order goes wrong and
// on random ones.
TEST(CopyExplanation, TellsWhatEveryExplanationGivesExactly) {
    struct Case {
        QString name;
        QList<qint64> copies;
        QList<Span> uploads;
        QList<bool> required;
    };
    // In the wide and narrow case, handing 5 to {0, 10} first leaves 8 for {4, 6}, which cannot
    // hold it. The one explanation gives 8 to the wide upload and 5 to the narrow one.
    QList<Case> cases{
        {"nothing to explain", {}, {{0, 10}}, {}},
        {"a copy no upload can have left", {20}, {{0, 10}}, {}},
        {"a required upload without a copy", {}, {{0, 10}}, {true}},
        {"two copies, one upload", {1, 2}, {{0, 10}}, {}},
        {"a wide upload must yield to a narrow one", {5, 8}, {{0, 10}, {4, 6}}, {}},
        {"an augmenting path keeps the required upload's copy", {5, 8}, {{4, 9}, {4, 6}}, {true, true}},
        {"required uploads with copies to spare for optional ones", {1, 2, 3}, {{0, 3}, {0, 3}, {2, 3}},
         {false, false, true}},
        {"two uploads, one copy", {5}, {{0, 10}, {0, 10}}, {}},
        {"a chain forced from its end", {1, 11, 21}, {{0, 12}, {10, 22}, {20, 30}}, {}},
        {"a chain with a spare upload", {1, 11}, {{0, 12}, {10, 22}, {20, 30}}, {}},
    };
    // The fixed seed makes the same 400 cases on every run, so a failure can be found again by its
    // name.
    QRandomGenerator random(61);
    for (int i = 0; i < 400; ++i) {
        Case made{QStringLiteral("random %1").arg(i), {}, {}, {}};
        const int copies = random.bounded(6);
        for (int c = 0; c < copies; ++c)
            made.copies.append(random.bounded(40));
        std::sort(made.copies.begin(), made.copies.end());
        const int uploads = 1 + random.bounded(6);
        for (int u = 0; u < uploads; ++u) {
            const qint64 from = random.bounded(40);
            made.uploads.append({from, from + random.bounded(15)});
            made.required.append(random.bounded(4) == 0);
        }
        cases.append(made);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.name));
        const CopyExplanation explanation(c.copies, c.uploads, c.required);
        const QList<QList<int>> all = everyExplanation(c.copies, c.uploads, c.required);
        ASSERT_EQ(explanation.exists(), !all.isEmpty());
        // Over an empty list all_of is true for both always and never, so there is nothing
        // meaningful to compare.
        if (all.isEmpty())
            continue;
        for (int upload = 0; upload < c.uploads.size(); ++upload) {
            const bool always = std::all_of(all.cbegin(), all.cend(), [upload](const QList<int>& e) { return e.at(upload) >= 0; });
            const bool never = std::all_of(all.cbegin(), all.cend(), [upload](const QList<int>& e) { return e.at(upload) < 0; });
            EXPECT_EQ(explanation.alwaysLeftOne(upload), always) << "upload " << upload;
            EXPECT_EQ(explanation.neverLeftOne(upload), never) << "upload " << upload;
            const int copy = explanation.copyOf(upload);
            if (copy >= 0) {
                EXPECT_TRUE(c.uploads.at(upload).holds(c.copies.at(copy)));
            }
        }
        // Any two uploads together: does every explanation give one of them a copy?
        for (int a = 0; a < c.uploads.size(); ++a) {
            for (int b = a + 1; b < c.uploads.size(); ++b) {
                // This can hold where neither upload has an answer alone: with one copy at 5 and
                // two uploads of {0, 10}, neither always has it and neither never does, yet one of
                // the two always does.
                const bool oneOf = std::all_of(all.cbegin(), all.cend(),
                                               [a, b](const QList<int>& e) { return e.at(a) >= 0 || e.at(b) >= 0; });
                EXPECT_EQ(explanation.oneOfAlwaysLeftOne({a, b}), oneOf) << "uploads " << a << ", " << b;
            }
        }
    }
}

} // namespace
