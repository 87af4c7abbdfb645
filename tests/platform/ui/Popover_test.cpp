#include "platform/ui/Button.h"
#include "platform/ui/Popover.h"
#include "platform/ui/Window.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/TestPage.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

// The popover: a screen in a bubble pointing at a view, over the window or over the search
// overlay, kept inside the window, dismissed by a tap outside.

namespace {

class PopoverTest : public testing::Test {
protected:
    void SetUp() override {
        window.makeKeyAndVisible();
        anchor = new Button(QRectF(270, 20, 40, 44));
        window.addSubview(anchor);
        window.layoutIfNeeded();
    }

    Popover* make(QSizeF size = QSizeF(160, 255)) {
        auto* popover = new Popover(new TestPage(QStringLiteral("菜单")));
        popover->setContentSize(size);
        popover->setTint(0);
        popover->setBorder(false);
        popover->setKeyboardHeight(20);
        return popover;
    }

    Window window;
    Button* anchor = nullptr;
};

TEST_F(PopoverTest, TheBubblePointsUpAtTheAnchorInsideTheWindow) {
    QPointer<Popover> popover = make();
    ASSERT_TRUE(popover->presentFromView(anchor, false));
    window.layoutIfNeeded();
    EXPECT_EQ(window.overlays(), QList<View*>({popover.data()}));
    EXPECT_EQ(popover->arrowTip(), QPointF(290, 64));
    const QRectF bubble = popover->bubble()->frame();
    EXPECT_EQ(bubble.top(), 64);
    EXPECT_EQ(bubble.height(), 255 + Popover::kArrowHeight);
    EXPECT_EQ(bubble.width(), 160);
    EXPECT_EQ(bubble.right(), 320 - Popover::kEdgeMargin) << "pushed in from the window's edge";
    View* content = popover->contentViewController()->view();
    EXPECT_EQ(content->superview(), popover->bubble());
    EXPECT_EQ(content->frame(), QRectF(0, Popover::kArrowHeight, 160, 255));

    Finger::tap(&window, QPointF(100, 500));
    EXPECT_TRUE(popover->isDismissing());
    EXPECT_FALSE(popover->isPresented());
    EXPECT_TRUE(popover->isHidden());
}

TEST_F(PopoverTest, ATapOnTheContentLeavesItShownAndTheKeyboardLimitsItsHeight) {
    Popover* popover = make(QSizeF(160, 1000));
    ASSERT_TRUE(popover->presentFromView(anchor, false));
    window.layoutIfNeeded();
    EXPECT_EQ(popover->bubble()->frame().bottom(), 568 - Popover::kEdgeMargin - 20);
    Finger::tap(&window, popover->bubble()->frame().center());
    EXPECT_FALSE(popover->isDismissing());
    popover->dismiss(false);
}

TEST_F(PopoverTest, InsideTheSearchOverlayItShowsOverTheOverlay) {
    auto* search = new View(window.bounds());
    search->setTag(Popover::kSearchOverlayTag);
    window.addOverlay(search);
    Popover* inside = make();
    ASSERT_TRUE(inside->presentFromView(anchor, true));
    EXPECT_EQ(inside->superview(), search);
    EXPECT_EQ(inside->frame(), search->bounds());
    inside->dismiss(false);

    Popover* outside = make();
    ASSERT_TRUE(outside->presentFromView(anchor, false));
    EXPECT_EQ(outside->superview(), &window);
    outside->dismiss(false);
    delete search;

    Popover* without = make();
    ASSERT_TRUE(without->presentFromView(anchor, true)) << "no overlay: the window";
    EXPECT_EQ(without->superview(), &window);
    without->dismiss(false);
}

TEST_F(PopoverTest, AnAnchorOutsideAnyWindowShowsNothing) {
    Popover* popover = make();
    Button loose(QRectF(0, 0, 10, 10));
    EXPECT_FALSE(popover->presentFromView(&loose, false));
    delete popover;
}

} // namespace
