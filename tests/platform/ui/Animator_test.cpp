#include "platform/ui/Animator.h"
#include "platform/ui/View.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace {

// Runs a test with real (short) animations, then switches the instant mode back on.
class RealAnimations : public testing::Test {
protected:
    void SetUp() override { Animator::setInstant(false); }
    void TearDown() override { Animator::setInstant(true); }
};

} // namespace

TEST(Animator, InstantAnimationsLandAndCompleteAtOnce) {
    View view(QRectF(0, 0, 10, 10));
    bool done = false;
    Animator::animate(0.3, [&] { view.setFrame(QRectF(50, 0, 10, 10)); }, [&](bool finished) { done = finished; });
    EXPECT_TRUE(done);
    EXPECT_EQ(view.frame(), QRectF(50, 0, 10, 10));
}

TEST_F(RealAnimations, ChangesMoveOverTimeAndCompleteOnArrival) {
    View view(QRectF(0, 0, 10, 10));
    std::optional<bool> done;
    Animator::animate(0.05, [&] {
        view.setFrame(QRectF(100, 0, 10, 10));
        view.setAlpha(0);
    }, [&](bool finished) { done = finished; });
    EXPECT_EQ(view.frame().x(), 0) << "nothing moves before the event loop runs";
    EXPECT_TRUE(Animator::isAnimating(&view, "frame"));

    ASSERT_TRUE(waitFor([&] { return done.has_value(); }));
    EXPECT_TRUE(*done);
    EXPECT_EQ(view.frame().x(), 100);
    EXPECT_EQ(view.alpha(), 0);
}

TEST_F(RealAnimations, ANewerChangeTakesOverAndTheOlderCompletesUnfinished) {
    View view(QRectF(0, 0, 10, 10));
    std::optional<bool> first;
    Animator::animate(5, [&] { view.setFrame(QRectF(100, 0, 10, 10)); }, [&](bool finished) { first = finished; });

    view.setFrame(QRectF(30, 0, 10, 10));
    EXPECT_EQ(view.frame().x(), 30);
    ASSERT_TRUE(waitFor([&] { return first.has_value(); }));
    EXPECT_FALSE(*first);
    EXPECT_EQ(view.frame().x(), 30);
}
