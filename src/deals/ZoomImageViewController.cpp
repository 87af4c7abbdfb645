#include "deals/ZoomImageViewController.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

ZoomImageViewController& ZoomImageViewController::shareInstance() {
    static ZoomImageViewController* viewer = new ZoomImageViewController;
    return *viewer;
}

void ZoomImageViewController::showCustomScrollViewWithImage(const Image& image) {
    Window* window = Window::keyWindow();
    if (!window) {
        return;
    }
    hide();
    const double width = Screen::width();
    const double height = Screen::height();
    scrollViewBackground_ = new View(QRectF(0, 0, width, height));
    scrollViewBackground_->setBackgroundColor(KQFlatSettings::zoomViewerBackground());
    imgView_ = new ImageView(image);
    imgView_->setFrame(QRectF(0, (height - width) / 2, width, width));
    imgView_->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    scrollViewBackground_->addSubview(imgView_);
    TapGestureRecognizer::addPassingThrough(scrollViewBackground_, this, [this] { hide(); });
    window->addOverlay(scrollViewBackground_);
}

void ZoomImageViewController::hide() {
    View* shown = scrollViewBackground_;
    scrollViewBackground_.clear();
    imgView_.clear();
    if (shown) {
        shown->removeFromSuperview();
        shown->deleteLater();
    }
}
