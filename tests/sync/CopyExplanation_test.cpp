#include "data/sync/CopyExplanation.h"

#include <gtest/gtest.h>

namespace {

using Span = CopyExplanation::Span;

// Every copy must come from an upload whose span holds it, every required upload must leave
// one, no upload leaves two; a greedy share in time order would miss some of these.
TEST(CopyExplanation, FindsAnExplanationExactlyWhenOneExists) {
    const struct {
        const char* name;
        QList<qint64> copies;
        QList<Span> uploads;
        QSet<int> required;
        QSet<int> excluded;
        bool exists;
    } cases[] = {
        {"nothing to explain", {}, {{0, 10}}, {}, {}, true},
        {"a copy no upload can have left", {20}, {{0, 10}}, {}, {}, false},
        {"a required upload without a copy", {}, {{0, 10}}, {0}, {}, false},
        {"two copies, one upload", {1, 2}, {{0, 10}}, {}, {}, false},
        // The first upload may take either copy; only giving it the second leaves the first
        // for the narrow one.
        {"a wide upload must yield to a narrow one", {5, 8}, {{0, 10}, {4, 6}}, {}, {}, true},
        {"an augmenting path keeps the required upload's copy", {5, 8}, {{4, 9}, {4, 6}}, {0, 1}, {}, true},
        {"excluded, the other cannot take both", {5, 8}, {{4, 9}, {4, 6}}, {}, {0}, false},
        {"excluded and required at once", {5}, {{0, 10}}, {0}, {0}, false},
        {"required uploads with copies to spare for optional ones", {1, 2, 3}, {{0, 3}, {0, 3}, {2, 3}}, {2},
         {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QList<int>> found = CopyExplanation(c.copies, c.uploads).find(c.required, c.excluded);
        ASSERT_EQ(found.has_value(), c.exists);
        if (!found)
            continue;
        QSet<int> used;
        for (int upload = 0; upload < found->size(); ++upload) {
            const int copy = found->at(upload);
            if (c.required.contains(upload)) {
                EXPECT_GE(copy, 0) << "upload " << upload;
            }
            if (copy < 0)
                continue;
            EXPECT_FALSE(c.excluded.contains(upload));
            EXPECT_TRUE(c.uploads.at(upload).holds(c.copies.at(copy)));
            EXPECT_FALSE(used.contains(copy));
            used.insert(copy);
        }
        EXPECT_EQ(used.size(), c.copies.size()) << "every copy has its upload";
    }
}

} // namespace
