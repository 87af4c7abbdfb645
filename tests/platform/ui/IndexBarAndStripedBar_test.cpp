#include "platform/foundation/Clock.h"
#include "platform/ui/Animator.h"
#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/TableIndexBar.h"
#include "platform/ui/Window.h"
#include "support/Finger.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace {

class IndexBar : public testing::Test {
protected:
    void SetUp() override {
        bar = new TableIndexBar;
        bar->setFrame(QRectF(290, 40, 30, 400));
        bar->setTitles({"A", "B", "C", "#"});
        window.addSubview(bar);
        window.makeKeyAndVisible();
        QObject::connect(bar, &TableIndexBar::titleTouched, [this](int index, const QString& title) {
            reports.append(QStringLiteral("%1 %2").arg(index).arg(title));
        });
        QObject::connect(bar, &TableIndexBar::touchesDidEnd,
                         [this] { reports.append(QStringLiteral("end")); });
    }

    QPointF at(int index) const {
        for (double y = 0; y < bar->bounds().height(); y += 1) {
            if (bar->titleIndexAt(y) == index && bar->titleIndexAt(y + 4) == index) {
                return {15, y + 2};
            }
        }
        return {};
    }

    Window window;
    TableIndexBar* bar = nullptr;
    QStringList reports;
};

TEST_F(IndexBar, ASlideSelectsEachTitleOnceAndLiftingTheFingerEndsTheTouches) {
    EXPECT_EQ(bar->selectedIndex(), -1);
    Finger::press(bar, at(0));
    Finger::moveTo(bar, at(0) + QPointF(0, 1));
    Finger::moveTo(bar, at(2));
    Finger::release(bar, at(2));
    EXPECT_EQ(reports, QStringList({"0 A", "2 C", "end"}));
    EXPECT_EQ(bar->selectedIndex(), 2);
    bar->setTitles({"H级", "A级"});
    EXPECT_EQ(bar->selectedIndex(), -1) << "new titles forget the selection";
}

TEST_F(IndexBar, ABarWithTouchesOffTakesThemAndReportsNothing) {
    bar->setTouchEnabled(false);
    Finger::tap(bar, at(1));
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(Finger::targetAt(bar, at(1)), bar) << "the touch does not fall through to the list";
    bar->setTouchEnabled(true);
    Finger::tap(bar, at(1));
    EXPECT_EQ(reports, QStringList({"1 B", "end"}));
}

TEST(StripedBar, AnimatedValuesGlideAndStayWithinZeroAndOne) {
    Window window;
    auto* bar = new StripedProgressBar(QRectF(60, 200, 200, 10));
    window.addSubview(bar);
    bar->setProgress(1.7, false);
    EXPECT_EQ(bar->shownProgress(), 1.0);
    bar->setProgress(-1, false);
    EXPECT_EQ(bar->progress(), 0.0);

    Animator::setInstant(false);
    bar->setProgress(0.6, true);
    EXPECT_EQ(bar->progress(), 0.6);
    EXPECT_LT(bar->shownProgress(), 0.6) << "on its way";
    EXPECT_TRUE(waitFor([&] { return bar->shownProgress() == 0.6; }));
    Animator::setInstant(true);
}

TEST(StripedBar, TheStripesMoveOnlyWhileAnimated) {
    Clock::setTimersDriven(true);
    StripedProgressBar bar(QRectF(0, 0, 200, 10));
    bar.setStripeWidth(7);
    bar.setStripeAnimating(true);
    Clock::advance(0.2);
    const double moved = bar.stripeOffset();
    EXPECT_GT(moved, 0);
    EXPECT_LT(moved, 2 * bar.stripeWidth());
    bar.setStripeAnimating(false);
    Clock::advance(0.5);
    EXPECT_EQ(bar.stripeOffset(), moved);
    Clock::setTimersDriven(false);
}

} // namespace
