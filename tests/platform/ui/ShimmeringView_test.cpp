/*
 * Puts one content view after another into a shimmering view and checks the size, parent and
 * lifetime of the first.
 */
#include "platform/ui/Label.h"
#include "platform/ui/ShimmeringView.h"

#include <gtest/gtest.h>

TEST(ShimmeringView, ShowsOneContentViewFillingItAndDropsTheOneItReplaces) {
    ShimmeringView view(QRectF(80, 20, 200, 20));
    auto* first = new Label(QRectF(5, 5, 10, 10));
    view.setContentView(first);
    view.layoutIfNeeded();
    EXPECT_EQ(first->superview(), &view);
    EXPECT_EQ(first->frame(), QRectF(0, 0, 200, 20));

    view.setFrame(QRectF(80, 40, 200, 0));
    view.layoutIfNeeded();
    EXPECT_EQ(first->frame(), QRectF(0, 0, 200, 0)) << "the content follows the view's size";

    const QPointer<Label> replaced(first);
    auto* second = new Label;
    view.setContentView(second);
    EXPECT_EQ(view.contentView(), second);
    EXPECT_EQ(first->superview(), nullptr);
    // Deferred deletions run when the event loop handles them; sending them by hand lets the
    // QPointer show that the replaced view is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(replaced.isNull());
    EXPECT_FALSE(view.isShimmering());
}
