#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <QObject>
#include <QPointer>

// Shows a picture full screen over the key window: a square as wide as the screen, centred
// on a dark ground, that zooms between 0.8 and 1.6 times (Ctrl with the wheel, a touchpad
// pinch) and pans when it is larger than the screen, staying centred while smaller. A tap
// anywhere takes it away. One viewer for the whole app.
class ZoomImageViewController : public QObject, public ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr double kMinimumZoomScale = 0.8;
    static constexpr double kMaximumZoomScale = 1.6;

    static ZoomImageViewController& shareInstance();

    void showCustomScrollViewWithImage(const Image& image);
    void hide();

    ScrollView* scrollViewBackground() const { return scrollViewBackground_; }
    ImageView* imgView() const { return imgView_; }

    View* viewForZoomingInScrollView(ScrollView*) override { return imgView_; }
    void scrollViewDidZoom(ScrollView* scrollView) override;

private:
    ZoomImageViewController() = default;

    QPointer<ScrollView> scrollViewBackground_;
    QPointer<ImageView> imgView_;
};
