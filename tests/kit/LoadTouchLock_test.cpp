/*
 * Checks the time limit of a screen lock on a clock that the tests move by hand. The callback
 * given to begin() runs once when the limit passes, and ending the lock or beginning it again
 * cancels the earlier wait. The prompt object is shared, so the fixture hides the slow-load prompt
 * after each test to keep it out of the next test's count.
 */
#include "kit/widgets/LoadTouchLock.h"

#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace ZRPromptTypes;

namespace {

// A screen's lock timed on the driven clock, in a window where the prompt can show.
class LockLimit : public testing::Test {
protected:
    void SetUp() override {
        window.makeKeyAndVisible();
        Clock::setTimersDriven(true);
    }
    void TearDown() override {
        prompt.hidePromptWithType(OneLineOnlyEx);
        Clock::setTimersDriven(false);
    }

    int slowPrompts() const {
        int count = 0;
        const auto current = prompt.currentPromptInfo();
        // The prompt may be on show or still queued, so both places are counted; with no current
        // prompt this adds 0.
        count += current && current->subInfo.toString() == LoadTouchLock::kSlowText;
        for (const ZRPromptEntity& waiting : prompt.promptWaitingList()) {
            count += waiting.subInfo.toString() == LoadTouchLock::kSlowText;
        }
        return count;
    }

    Window window;
    ZRPrompt& prompt = ZRPrompt::shareInstance();
    LoadTouchLock lock;
    int givenBack = 0;
};

} // namespace

TEST_F(LockLimit, ALoadStillWaitingAfterTenSecondsGivesTheScreenBackAndSaysSoOnce) {
    lock.begin([this] { ++givenBack; });
    EXPECT_TRUE(lock.isHeld());
    // Stops a hundredth of a second short, so the next advance lands exactly on the limit.
    Clock::advance(LoadTouchLock::kLongestSeconds - 0.01);
    EXPECT_EQ(givenBack, 0);
    EXPECT_EQ(slowPrompts(), 0);
    Clock::advance(0.01);
    EXPECT_EQ(givenBack, 1);
    EXPECT_FALSE(lock.isHeld());
    ASSERT_EQ(slowPrompts(), 1);
    EXPECT_EQ(prompt.currentPromptInfo()->type, OneLineOnlyEx);
    Clock::advance(LoadTouchLock::kLongestSeconds);
    EXPECT_EQ(givenBack, 1);
}

TEST_F(LockLimit, ALoadThatEndsInTimeGivesNothingBackAndALockBegunAgainRunsFromItsOwnStart) {
    struct Case {
        const char* name;
        bool endFirst;
        // The first lock adds 1 and the second adds 10, so a result of 1 or 11 would mean the
        // replaced lock had still fired.
        int givenBackAtTheEnd; // the second lock counts tens
    };
    for (const Case& c : {Case{"ended", true, 0}, Case{"begun again", false, 10}}) {
        SCOPED_TRACE(c.name);
        givenBack = 0;
        lock.begin([this] { ++givenBack; });
        Clock::advance(LoadTouchLock::kLongestSeconds / 2);
        if (c.endFirst) {
            lock.end();
        } else {
            lock.begin([this] { givenBack += 10; });
        }
        Clock::advance(LoadTouchLock::kLongestSeconds / 2);
        EXPECT_EQ(givenBack, 0) << "the first lock's time is up, but it was replaced or ended";
        Clock::advance(LoadTouchLock::kLongestSeconds / 2);
        EXPECT_EQ(givenBack, c.givenBackAtTheEnd);
        EXPECT_FALSE(lock.isHeld());
        prompt.hidePromptWithType(OneLineOnlyEx);
    }
}
