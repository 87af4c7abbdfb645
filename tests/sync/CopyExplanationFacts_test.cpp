#include "data/sync/CopyExplanation.h"
#include "data/sync/CopyExplanationFacts.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Span = CopyExplanation::Span;
using Window = CopyExplanationFacts::Window;

struct Chain {
    QList<qint64> copies; // in time order
    QList<Span> uploads;
    QList<bool> required;
};

QList<Window> windowsOf(const Chain& chain) {
    QList<Window> windows;
    for (const Span& span : chain.uploads) {
        windows.append({int(std::lower_bound(chain.copies.cbegin(), chain.copies.cend(), span.from) - chain.copies.cbegin()),
                        int(std::upper_bound(chain.copies.cbegin(), chain.copies.cend(), span.to) - chain.copies.cbegin())});
    }
    return windows;
}

// A chain of up to `most` copies and uploads on a stretch of `length` seconds, spans up to `widest`
// long, about one upload in `requiredOneIn` required: short stretches crowd many uploads onto the
// same copies, where greedy shares and alternating paths go wrong first.
Chain randomChain(QRandomGenerator& random, int most, int length, int widest, int requiredOneIn) {
    Chain chain;
    const int copies = random.bounded(most + 1);
    for (int c = 0; c < copies; ++c)
        chain.copies.append(random.bounded(length));
    std::sort(chain.copies.begin(), chain.copies.end());
    const int uploads = 1 + random.bounded(most);
    for (int u = 0; u < uploads; ++u) {
        const qint64 from = random.bounded(length);
        chain.uploads.append({from, from + random.bounded(widest)});
        chain.required.append(random.bounded(requiredOneIn) == 0);
    }
    return chain;
}

// What every explanation agrees on, told from the windows alone, is what CopyExplanation tells
// from its one matching and its alternating paths (itself held against trying every assignment),
// on random chains small and large: whether one exists, which uploads every one or none gives a
// copy, and whether every one gives one of two or three uploads a copy.
TEST(CopyExplanationFacts, AgreeWithTheMatchingsAlternatingPaths) {
    struct Shape {
        const char* name;
        int chains;
        int most;
        int length;
        int widest;
        int requiredOneIn;
    };
    const Shape shapes[] = {
        {"small, crowded", 3000, 6, 20, 10, 4},
        {"large, crowded", 400, 40, 60, 30, 5},
        {"large, spread out", 400, 40, 400, 40, 3},
        {"many uploads on few copies", 300, 30, 10, 4, 8},
    };
    QRandomGenerator random(75);
    for (const Shape& shape : shapes) {
        for (int i = 0; i < shape.chains; ++i) {
            const Chain chain = randomChain(random, shape.most, shape.length, shape.widest, shape.requiredOneIn);
            SCOPED_TRACE(testing::Message() << shape.name << " " << i);
            const CopyExplanation explanation(chain.copies, chain.uploads, chain.required);
            CopyExplanationFacts facts(int(chain.copies.size()), windowsOf(chain), chain.required);
            ASSERT_EQ(facts.exists(), explanation.exists());
            if (!facts.exists())
                continue;
            const int uploads = int(chain.uploads.size());
            for (int upload = 0; upload < uploads; ++upload) {
                ASSERT_EQ(facts.alwaysLeftOne(upload), explanation.alwaysLeftOne(upload)) << "upload " << upload;
                ASSERT_EQ(facts.neverLeftOne(upload), explanation.neverLeftOne(upload)) << "upload " << upload;
            }
            for (int tries = 0; tries < 4 && uploads >= 2; ++tries) {
                QList<int> some;
                const int size = 2 + random.bounded(std::min(uploads - 1, 2));
                while (some.size() < size) {
                    const int upload = random.bounded(uploads);
                    if (!some.contains(upload))
                        some.append(upload);
                }
                ASSERT_EQ(facts.oneOfAlwaysLeftOne(some), explanation.oneOfAlwaysLeftOne(some))
                    << "uploads " << some.first() << ", " << some.at(1);
            }
        }
    }
}

} // namespace
