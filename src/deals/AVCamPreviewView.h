#pragma once

#include "platform/ui/View.h"

#include <QImage>

class ImageView;
class Label;

// The camera picture of the VIN screen with the scan window over it: the window's frame
// drawing in the middle band of the screen, four dimming masks around it, and the two hints
// above. A phone's camera gives its frames in the sensor's landscape orientation: they are
// shown turned a quarter turn clockwise, filling the view. A desktop's camera gives them
// upright: they are shown as they come, as wide as the view and centred, so the whole picture
// shows and the window lies across it.
class AVCamPreviewView : public View {
    Q_OBJECT
public:
    // Framed at (0, 0) with `bounds`' size: the whole screen.
    explicit AVCamPreviewView(const QSizeF& size);

    // Whether frames come upright; a phone's turned frames unless set.
    void setFramesUpright(bool upright);
    bool framesUpright() const { return upright_; }

    void showVideoFrame(const QImage& frame);
    QImage shownFrame() const { return frame_; }
    // Where in the frame a point of this view lies, from (0, 0) at the frame's top left to
    // (1, 1) at its bottom right; the camera's point of interest.
    QPointF pointOfInterest(const QPointF& viewPoint) const;

    // The scan window, in this view's points: (W/16, 9H/20), 7W/8 wide and H/10 high, on whole points.
    QRectF scanWindowRect() const;
    // Where the scan window lies over an upright frame of `frame`'s size as it is drawn, in the
    // frame's pixels (the origin rounded down, the far edges up), clipped to the frame.
    QRect scanWindowInUprightFrame(const QSize& frame) const;

protected:
    void draw(QPainter& painter) override;

private:
    // The upright picture of a frame of `frame`'s size: a turned one fills the view, an
    // upright one is as wide as the view; both centred.
    QRectF pictureRect(const QSize& frame) const;

    QImage frame_;
    bool upright_ = false;
};
