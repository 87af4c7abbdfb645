#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <QObject>
#include <QPointer>

// Shows a picture full screen over the key window: a square as wide as the screen, centred
// on a dark ground. A tap anywhere takes it away. One viewer for the whole app.
class ZoomImageViewController : public QObject {
    Q_OBJECT
public:
    static ZoomImageViewController& shareInstance();

    void showCustomScrollViewWithImage(const Image& image);
    void hide();

    View* scrollViewBackground() const { return scrollViewBackground_; }
    ImageView* imgView() const { return imgView_; }

private:
    ZoomImageViewController() = default;

    QPointer<View> scrollViewBackground_;
    QPointer<ImageView> imgView_;
};
