#pragma once

#include "platform/ui/View.h"

class Button;

// The crop step: the picture under a square frame the width of the screen, dimmed outside
// it. A drag moves the picture and the wheel (or zoomBy) zooms it about the frame's middle;
// the picture always covers the frame, at least filling it and at most four times that.
// "选取" cuts the framed square out on the background pool (at most kMaxSide pixels a side)
// and reports it; "取消" reports the cancel.
class CropView : public View {
    Q_OBJECT
public:
    static constexpr int kMaxSide = 1024;
    static constexpr double kMaxZoom = 4;

    explicit CropView(const QImage& picture, const QRectF& frame = QRectF());

    // The framed square, in the picture's pixels.
    QRectF cropRect() const;
    // The square on the screen, in this view's points.
    QRectF squareFrame() const;
    // Zoom relative to the picture just filling the frame (1 to kMaxZoom).
    double zoom() const { return zoom_; }
    void zoomBy(double factor);

    Button* cancelButton() const { return cancelButton_; }
    Button* chooseButton() const { return chooseButton_; }

    // The square cut out of `picture` at `rect`, scaled down to at most kMaxSide a side.
    static QImage crop(const QImage& picture, const QRectF& rect);

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled() override;

Q_SIGNALS:
    void cropped(const QImage& square);
    void cancelled();

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    double scale() const;
    QRectF pictureFrame() const;
    // Moves the picture's middle back so that it covers the frame.
    void keepCovered();
    void choose();

    QImage picture_;
    // The picture's middle, in view points.
    QPointF middle_;
    double zoom_ = 1;
    bool placed_ = false;
    bool dragging_ = false;
    bool choosing_ = false;
    QPointF lastTouch_;
    View* bar_;
    Button* cancelButton_;
    Button* chooseButton_;
};
