/*
 * Lays one picture at a time over the key window in a zooming scroll view. Each showing builds new
 * views and makes this object the scroll view's delegate, which names the picture as the view to
 * zoom and centres it again after a zoom. A tap leads to hide(), which takes the views down.
 */
#include "deals/ZoomImageViewController.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <algorithm>

ZoomImageViewController& ZoomImageViewController::shareInstance() {
    static ZoomImageViewController* viewer = new ZoomImageViewController;
    return *viewer;
}

void ZoomImageViewController::showCustomScrollViewWithImage(const Image& image) {
    Window* window = Window::keyWindow();
    if (!window) {
        return;
    }
    // An earlier picture is removed first, so viewers do not pile up.
    hide();
    const double width = Screen::width();
    const double height = Screen::height();
    scrollViewBackground_ = new ScrollView(QRectF(0, 0, width, height));
    scrollViewBackground_->setBackgroundColor(KQFlatSettings::zoomViewerBackground());
    imgView_ = new ImageView(image);
    // On a screen 400 by 800 the square is 400 wide and starts 200 down.
    imgView_->setFrame(QRectF(0, (height - width) / 2, width, width));
    imgView_->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    scrollViewBackground_->addSubview(imgView_);
    scrollViewBackground_->setContentSize(imgView_->frame().size());
    scrollViewBackground_->setMinimumZoomScale(kMinimumZoomScale);
    scrollViewBackground_->setMaximumZoomScale(kMaximumZoomScale);
    scrollViewBackground_->setDelegate(this);
    TapGestureRecognizer::addPassingThrough(scrollViewBackground_, this, [this] { hide(); });
    window->addOverlay(scrollViewBackground_);
}

void ZoomImageViewController::scrollViewDidZoom(ScrollView* scrollView) {
    if (!imgView_) {
        return;
    }
    // Smaller than the screen the picture stays in the middle; larger, it starts at the edge.
    const QSizeF area = scrollView->bounds().size();
    const QSizeF content = scrollView->contentSize();
    // With an area 400 wide, content of 320 gets its centre at 40 + 160 = 200, the middle; content
    // of 640 gets 0 + 320, so its left edge is at 0.
    const QPointF centre(std::max(0.0, (area.width() - content.width()) / 2) + content.width() / 2,
                         std::max(0.0, (area.height() - content.height()) / 2) + content.height() / 2);
    QRectF frame = imgView_->frame();
    frame.moveCenter(centre);
    imgView_->setFrame(frame);
}

void ZoomImageViewController::hide() {
    View* shown = scrollViewBackground_;
    scrollViewBackground_.clear();
    imgView_.clear();
    if (shown) {
        shown->removeFromSuperview();
        // Deleted later, because the tap that led here may still be in progress on this view.
        shown->deleteLater();
    }
}
