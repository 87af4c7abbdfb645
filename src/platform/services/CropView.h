#pragma once

#include "platform/ui/View.h"

#include <QColor>

class Button;

// The crop step: the picture under a square frame the width of the screen, dimmed outside
// it. It starts just filling the frame. A drag moves the picture and the wheel (or zoomBy)
// zooms it about the frame's middle, in as far as four times that and out until the whole
// picture fits in the frame, so a wide bill can be kept whole. Along a side where the picture
// is larger than the frame it covers the frame; along one where it is smaller it sits in the
// frame's middle, the rest of the square plain kFill. "选取" cuts the framed square out on the
// background pool (at most kMaxSide pixels a side), as the frame shows it, and reports it;
// "取消" reports the cancel.
class CropView : public View {
    Q_OBJECT
public:
    static constexpr int kMaxSide = 1024;
    static constexpr double kMaxZoom = 4;
    // What fills the square where the picture does not reach: plain white, as under a sheet.
    static inline const QColor kFill{Qt::white};

    explicit CropView(const QImage& picture, const QRectF& frame = QRectF());

    // The framed square, in the picture's pixels.
    QRectF cropRect() const;
    // The square on the screen, in this view's points.
    QRectF squareFrame() const;
    // Zoom relative to the picture just filling the frame (minimumZoom() to kMaxZoom).
    double zoom() const { return zoom_; }
    // The zoom at which the whole picture just fits in the frame: its shorter side over its
    // longer, 1 for a square picture.
    double minimumZoom() const;
    void zoomBy(double factor);

    Button* cancelButton() const { return cancelButton_; }
    Button* chooseButton() const { return chooseButton_; }

    // The square cut out of `picture` at `rect`, scaled down to at most kMaxSide a side. A
    // square larger than the picture along a side holds all of it along that side, the rest
    // kFill; a smaller one lies inside the picture.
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
    // Moves the picture's middle back so that it covers the frame along each side where it is
    // larger, and sits in the frame's middle along each side where it is smaller.
    void keepPlaced();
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
