#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalProgressView.h"
#include "platform/ui/Window.h"
#include "support/Finger.h"
#include "support/QtPrinters.h"
#include "support/WaitFor.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Whether the overlay shows white at `point` (its own coordinates).
bool whiteAt(ModalProgressView& view, const QPointF& point) {
    const QImage image = view.snapshot(1);
    const QColor color = image.pixelColor(point.toPoint());
    return color.red() > 200 && color.green() > 200 && color.blue() > 200;
}

} // namespace

TEST(ModalProgressView, ItCoversItsHostAndKeepsTouchesFromTheViewsBeneath) {
    Window window;
    auto* host = new View(QRectF(0, 64, 320, 504));
    auto* button = new Button(QRectF(110, 200, 100, 44));
    host->addSubview(button);
    window.addSubview(host);
    window.makeKeyAndVisible();
    QSignalSpy taps(button, &Control::touchUpInside);
    Finger::tap(&window, QPointF(160, 286));
    ASSERT_EQ(taps.count(), 1);

    auto* overHost = new ModalProgressView;
    overHost->showInView(host, true);
    EXPECT_EQ(overHost->superview(), host);
    EXPECT_EQ(overHost->frame(), host->bounds());
    EXPECT_EQ(overHost->alpha(), 1.0);
    Finger::tap(&window, QPointF(160, 286));
    EXPECT_EQ(taps.count(), 1);
    overHost->dismiss(false);

    auto* overWindow = new ModalProgressView;
    overWindow->showInView(&window, false);
    EXPECT_TRUE(window.overlays().contains(overWindow));
    EXPECT_EQ(overWindow->frame(), window.bounds());
    EXPECT_TRUE(overWindow->panelRect().contains(window.bounds().center()));
    Finger::tap(&window, QPointF(160, 286));
    EXPECT_EQ(taps.count(), 1);
}

TEST(ModalProgressView, TheBarMovesToTheProgressAnimatedOrAtOnce) {
    View host(QRectF(0, 0, 320, 568));
    auto* view = new ModalProgressView;
    view->showInView(&host, false);
    view->setProgress(0.5, false);
    EXPECT_EQ(view->shownProgress(), 0.5);
    view->setProgress(1.7, false);
    EXPECT_EQ(view->progress(), 1.0);

    Animator::setInstant(false);
    view->setProgress(0.25, true);
    EXPECT_EQ(view->progress(), 0.25);
    EXPECT_GT(view->shownProgress(), 0.25) << "the bar is still on its way";
    EXPECT_TRUE(waitFor([&] { return view->shownProgress() == 0.25; }));
    Animator::setInstant(true);
}

TEST(ModalProgressView, TheCheckmarkAndTheCrossAreDrawnAboveTheTitle) {
    View host(QRectF(0, 0, 320, 568));
    auto* view = new ModalProgressView;
    view->showInView(&host, false);
    view->setTitle(QStringLiteral("日志上传失败：网络不给力，请稍后再试，这一句很长很长很长"));
    view->layoutIfNeeded();
    const QRectF panel = view->panelRect();
    EXPECT_GE(panel.left(), 30);
    EXPECT_LE(panel.right(), 290);
    EXPECT_TRUE(panel.contains(view->titleLabel()->frame()));
    EXPECT_FALSE(view->titleLabel()->isHidden());

    // The cross's arms meet in the middle of its circle; the checkmark leaves that point dark.
    view->setMode(ModalProgressView::Mode::Cross);
    view->layoutIfNeeded();
    const QPointF iconCentre(view->panelRect().center().x(), view->panelRect().top() + 18 + 37.0 / 2);
    EXPECT_TRUE(whiteAt(*view, iconCentre));
    EXPECT_TRUE(whiteAt(*view, QPointF(iconCentre.x(), iconCentre.y() - 37.0 / 2 + 1.5)));
    view->setMode(ModalProgressView::Mode::Checkmark);
    view->layoutIfNeeded();
    EXPECT_FALSE(whiteAt(*view, iconCentre));
    EXPECT_TRUE(whiteAt(*view, QPointF(iconCentre.x(), iconCentre.y() + 37 * 0.114)));

    view->setTitle(QString());
    view->layoutIfNeeded();
    EXPECT_TRUE(view->titleLabel()->isHidden());
    EXPECT_LT(view->panelRect().height(), panel.height());
}

TEST(ModalProgressView, ADismissedOverlayLeavesAndDeletesItselfOnce) {
    View host(QRectF(0, 0, 320, 568));
    QPointer<ModalProgressView> view = new ModalProgressView;
    view->showInView(&host, true);
    QSignalSpy dismissed(view.data(), &ModalProgressView::dismissed);
    view->dismiss(true);
    view->dismiss(true);
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return view.isNull();
    }));
    EXPECT_TRUE(host.subviews().isEmpty());
}
