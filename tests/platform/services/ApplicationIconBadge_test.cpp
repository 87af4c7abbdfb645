#include "platform/services/ApplicationIconBadge.h"

#include <gtest/gtest.h>

namespace {

TEST(ApplicationIconBadgeTest, HoldsTheNumberAndNoNegativeOne) {
    struct Case {
        qint64 set;
        qint64 held;
    };
    for (const Case c : {Case{7, 7}, Case{0, 0}, Case{-3, 0}, Case{5000000000, 5000000000}}) {
        ApplicationIconBadge::setApplicationIconBadgeNumber(c.set);
        EXPECT_EQ(ApplicationIconBadge::applicationIconBadgeNumber(), c.held) << c.set;
    }
}

} // namespace
