/*
 * Checks how views search tags, resize, lay out, take touches and show or hide, and how a
 * stretched image draws, using live Qt widgets. The tests build small trees by hand and read back
 * frames, counters or signal counts. Those involving touches or visibility first make a window key
 * and visible, since a finger's tap and the active window mean nothing before that. A view's own
 * hidden flag and its being on screen are treated as two separate facts.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "support/Finger.h"
#include "support/Ui.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Counts layout passes in place of doing any layout, so a test can tell whether a change of frame
// asked for one.
class CountingView : public View {
public:
    using View::View;
    int layouts = 0;

protected:
    void layoutSubviews() override { ++layouts; }
};

} // namespace

TEST(View, TagsAreSearchedFromTheViewItselfThenDepthFirst) {
    View root(QRectF(0, 0, 100, 100));
    auto* branch = new View;
    auto* deep = new View;
    auto* sibling = new View;
    root.addSubview(branch);
    branch->addSubview(deep);
    root.addSubview(sibling);
    root.setTag(7);
    deep->setTag(7);
    sibling->setTag(9);
    // This replaces the 7, so at the lookups 9 is held by deep and sibling while 7 is held by root
    // alone. Sibling was given its 9 first, which shows that position in the tree decides and not
    // the order of tagging.
    deep->setTag(9);

    EXPECT_EQ(root.viewWithTag(7), &root);
    EXPECT_EQ(root.viewWithTag(9), deep); // the branch added first is searched first
    EXPECT_EQ(root.viewWithTag(42), nullptr);
}

TEST(View, FlexibleSubviewsFollowTheirSuperviewsSize) {
    View root(QRectF(0, 0, 320, 100));
    auto* stretched = new View(QRectF(15, 10, 290, 20));
    stretched->setAutoresizingMask(View::FlexibleWidth);
    auto* pinnedRight = new View(QRectF(300, 10, 10, 10));
    pinnedRight->setAutoresizingMask(View::FlexibleLeftMargin);
    auto* fixed = new View(QRectF(5, 5, 10, 10));
    root.addSubview(stretched);
    root.addSubview(pinnedRight);
    root.addSubview(fixed);

    // The width grows by 55. The flexible width takes all of it, 290 + 55 = 345, while the
    // flexible left margin moves its view from 300 to 355 and keeps the gap of 10 at the right.
    // The view with no mask stays put.
    root.setFrame(QRectF(0, 0, 375, 100));

    EXPECT_EQ(stretched->frame(), QRectF(15, 10, 345, 20));
    EXPECT_EQ(pinnedRight->frame(), QRectF(355, 10, 10, 10));
    EXPECT_EQ(fixed->frame(), QRectF(5, 5, 10, 10));
}

TEST(View, AHalfPointLineAtTheBottomKeepsOnePixel) {
    View cell(QRectF(0, 0, 320, 44));
    auto* line = new View(QRectF(15, 43.5, 305, 0.5));
    cell.addSubview(line);

    EXPECT_EQ(line->frame(), QRectF(15, 43.5, 305, 0.5));
    // The frame keeps its fractions but the widget's geometry is whole pixels: the top 43.5 goes
    // down to 43 and the bottom edge is 44, leaving a height of 1. Cutting the height 0.5 to a
    // whole number would give 0 and lose the line.
    EXPECT_EQ(line->geometry(), QRect(15, 43, 305, 1));
}

TEST(View, LayoutRunsAfterTheSizeChanges) {
    CountingView view(QRectF(0, 0, 100, 100));
    // Settles any layout still owed from construction, so the counts below start from a known
    // point.
    view.layoutIfNeeded();
    const int before = view.layouts;

    view.setFrame(QRectF(10, 0, 100, 100));
    view.layoutIfNeeded();
    EXPECT_EQ(view.layouts, before) << "moving alone needs no layout";

    view.setFrame(QRectF(10, 0, 200, 100));
    view.layoutIfNeeded();
    EXPECT_EQ(view.layouts, before + 1);
}

TEST(View, TouchesPassThroughAViewThatTakesNone) {
    Window window;
    auto* button = new Button(QRectF(0, 100, 320, 100));
    auto* cover = new Label(QRectF(0, 100, 320, 100));
    // Starts below the tap point at y = 150 and is moved over the button later.
    auto* blocker = new View(QRectF(0, 300, 320, 100));
    window.addSubview(button);
    window.addSubview(cover);
    window.addSubview(blocker);
    window.makeKeyAndVisible();
    QSignalSpy pressed(button, &Control::touchUpInside);

    Finger::tap(&window, QPointF(160, 150));
    EXPECT_EQ(pressed.count(), 1) << "a label lets touches through";

    cover->setUserInteractionEnabled(true);
    Finger::tap(&window, QPointF(160, 150));
    EXPECT_EQ(pressed.count(), 1) << "a view that takes touches keeps them";

    // The blocker now covers the button but takes no touches, and the label is hidden, so the
    // third tap has to pass both to raise the count to 2.
    blocker->setFrame(QRectF(0, 100, 320, 100));
    blocker->setUserInteractionEnabled(false);
    cover->setHidden(true);
    Finger::tap(&window, QPointF(160, 150));
    EXPECT_EQ(pressed.count(), 2);
}

TEST(View, AViewUnhiddenOutsideAnyWindowShowsOnlyInsideOneAndLeavesTheWindowActive) {
    Window window(QRectF(0, 0, 320, 568));
    auto* field = new TextField(QRectF(10, 10, 300, 40));
    window.addSubview(field);
    window.makeKeyAndVisible();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &window; }));

    // As a list's index bar waits off screen: taken off, unhidden, then given a size.
    auto* bar = new View(QRectF(0, 0, 20, 200));
    window.addSubview(bar);
    bar->removeFromSuperview();
    bar->setHidden(true);
    // In Qt, showing a widget without a parent opens it as a top-level window, which could take
    // activation from the test's window. Unhiding here must therefore change just the flag.
    bar->setHidden(false);
    bar->setFrame(QRectF(300, 0, 20, 400));
    EXPECT_FALSE(bar->isHidden());
    EXPECT_FALSE(bar->isVisible()) << "no window of its own";
    window.addSubview(bar);
    EXPECT_TRUE(bar->isVisible());

    // Lets pending activation events arrive, so that a window opened by mistake would be noticed
    // by the next check.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &window);
    Ui::typeInto(field, QStringLiteral("LSV"));
    EXPECT_EQ(field->text(), QStringLiteral("LSV"));

    bar->removeFromSuperview();
    bar->setHidden(true);
    window.addSubview(bar);
    EXPECT_FALSE(bar->isVisible()) << "hidden while outside stays hidden inside";

    // A part hidden as its row is made, before the row is in any window.
    auto* row = new View(QRectF(0, 100, 320, 44));
    auto* arrow = new View(QRectF(300, 10, 8, 13));
    arrow->setHidden(true);
    row->addSubview(arrow);
    window.addSubview(row);
    EXPECT_TRUE(row->isVisible());
    EXPECT_FALSE(arrow->isVisible());
    arrow->setHidden(false);
    EXPECT_TRUE(arrow->isVisible());
    delete bar;
}

TEST(Image, AStretchedImageKeepsItsCaps) {
    QImage source(5, 5, QImage::Format_ARGB32);
    source.fill(Qt::white);
    source.setPixelColor(0, 0, Qt::red);   // a corner
    source.setPixelColor(2, 0, Qt::blue);  // the stretching column of the top edge
    // Caps of 2 at the left and top leave one stretching column and row in a 5 by 5 image, so the
    // right and bottom caps are 5 - 2 - 1 = 2.
    const Image image = Image(QPixmap::fromImage(source)).stretchable(2, 2);
    EXPECT_EQ(image.capInsets(), (EdgeInsets{2, 2, 2, 2}));

    QImage drawn(40, 40, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    image.draw(painter, QRectF(0, 0, 40, 40));
    painter.end();
    EXPECT_EQ(drawn.pixelColor(0, 0), QColor(Qt::red));
    // Scaling the whole image by 8 would spread the red corner over this pixel. White here means
    // the cap was drawn at its own size.
    EXPECT_EQ(drawn.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(drawn.pixelColor(20, 0), QColor(Qt::blue)) << "the middle column stretches across";
    EXPECT_EQ(drawn.pixelColor(39, 0), QColor(Qt::white)) << "the right cap keeps its place";
}
