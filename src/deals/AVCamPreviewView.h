#pragma once

#include "platform/ui/View.h"

#include <QImage>

class ImageView;
class Label;

// The camera picture of the VIN screen with the scan window over it: the window's frame
// drawing in the middle band of the screen, four dimming masks around it, and the two hints
// above. Frames come in the sensor's landscape orientation and are shown turned a quarter
// turn clockwise, filling the view.
class AVCamPreviewView : public View {
    Q_OBJECT
public:
    // Framed at (0, 0) with `bounds`' size: the whole screen.
    explicit AVCamPreviewView(const QSizeF& size);

    void showVideoFrame(const QImage& frame);
    QImage shownFrame() const { return frame_; }
    // Where in the frame a point of this view lies, from (0, 0) at the frame's top left to
    // (1, 1) at its bottom right; the camera's point of interest.
    QPointF pointOfInterest(const QPointF& viewPoint) const;

    // The scan window, in this view's points: (W/16, 9H/20), 7W/8 wide and H/10 high, on whole points.
    QRectF scanWindowRect() const;

protected:
    void draw(QPainter& painter) override;

private:
    // The upright picture's rectangle, filling the view and centred.
    QRectF pictureRect() const;

    QImage frame_;
};
