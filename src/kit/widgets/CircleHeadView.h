#pragma once

#include "platform/services/RemoteImageDownload.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

// A person's head picture as a circle inside a thin light-grey ring: the default picture of
// the person's sex, or a picture loaded from an address. Only this view's own download is
// ever cancelled, and a picture that arrives for an address no longer wanted is dropped.
class CircleHeadView : public View {
    Q_OBJECT
public:
    explicit CircleHeadView(const QRectF& frame = QRectF()) : View(frame) {}
    ~CircleHeadView() override;

    int sex() const { return sex_; }
    // 1 shows "WanHeadx", any other value "ManHeadx".
    void setSex(int sex);
    Image headImage() const { return headImage_; }
    QString headImageUrl() const { return headImageUrl_; }
    // Loads the picture at `url` in place of the current one; an empty text keeps the
    // current picture. A download that ends without a picture leaves none.
    void setHeadImageUrl(const QString& url);
    // A radius the owner may keep with the view; the drawing follows the view's size.
    double radius() const { return radius_; }
    void setRadius(double radius) { radius_ = radius; }

    // `picture` at its own size, transparent outside the ellipse inset by `inset` on every
    // side, into which the picture is scaled.
    static Image circleImage(const Image& picture, double inset);

    // The circle drawn in `rect`: its centre, half its shorter side, and the square at the
    // origin the picture is drawn into.
    static QPointF getCenterPoint(const QRectF& rect);
    static double getRadius(const QRectF& rect);
    static QRectF getCircleRect(const QRectF& rect);

protected:
    void draw(QPainter& painter) override;

private:
    static void drawOuterEllipse(QPainter& painter, const QPointF& center, double radius);
    static void drawInnerEllipse(QPainter& painter, const QPointF& center, double radius);
    void drawHeadEllipse(QPainter& painter, const QRectF& circle) const;
    void showLoaded(const QString& url, const QImage& image);

    int sex_ = 0;
    Image headImage_;
    QString headImageUrl_;
    double radius_ = 0;
    RemoteImageDownload download_;
};
