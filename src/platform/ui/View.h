#pragma once

#include "platform/ui/Touch.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class GestureRecognizer;
class QPainter;

// The base of every view: a rectangle in its superview's coordinates (points, fractions
// allowed) with a background, rounded corners, a border, transparency and a tag; it lays its
// subviews out in layoutSubviews and turns the mouse into touches that travel up the view
// chain until a view handles them.
//
// Ownership: a superview owns its subviews. removeFromSuperview() hands the view back to the
// caller, who deletes it or adds it elsewhere.
class View : public QWidget {
    Q_OBJECT
public:
    enum AutoresizingFlag {
        FlexibleNone = 0,
        FlexibleLeftMargin = 1,
        FlexibleWidth = 2,
        FlexibleRightMargin = 4,
        FlexibleTopMargin = 8,
        FlexibleHeight = 16,
        FlexibleBottomMargin = 32,
    };
    Q_DECLARE_FLAGS(Autoresizing, AutoresizingFlag)

    explicit View(const QRectF& frame = QRectF());
    ~View() override;

    // Geometry. The frame is animatable.
    QRectF frame() const { return frame_; }
    void setFrame(const QRectF& frame);
    QRectF bounds() const { return QRectF(QPointF(0, 0), frame_.size()); }
    QPointF center() const { return frame_.center(); }
    void setCenter(const QPointF& center);
    Autoresizing autoresizingMask() const { return autoresizing_; }
    void setAutoresizingMask(Autoresizing mask) { autoresizing_ = mask; }
    // `point` in this view's coordinates, in `view`'s (the window's when null).
    QPointF convertPoint(const QPointF& point, const View* view) const;
    QRectF convertRect(const QRectF& rect, const View* view) const;

    // Hierarchy.
    View* superview() const;
    QList<View*> subviews() const;
    void addSubview(View* view);
    void insertSubview(View* view, int index);
    void insertSubviewBelow(View* view, View* sibling);
    void insertSubviewAbove(View* view, View* sibling);
    void bringSubviewToFront(View* view);
    void sendSubviewToBack(View* view);
    void removeFromSuperview();
    bool isDescendantOfView(const View* view) const;
    // This view when its tag matches, else the first match among its subviews, depth first.
    View* viewWithTag(int tag);

    // Look. Alpha and the background colour are animatable.
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    // The hidden flag as on the phone: a view outside any window only records it, and shows
    // when it is added to a superview. Unhiding it never makes it a window of its own, which
    // would take the activation (and the keyboard focus) from the app's window.
    void setHidden(bool hidden);
    void setVisible(bool visible) override;
    QColor backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const QColor& color);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& color);
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool clips);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // A view that takes no touches lets them through to whatever lies beneath it, and so do
    // its subviews.
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled);

    // Layout.
    void setNeedsLayout();
    void layoutIfNeeded();
    virtual QSizeF sizeThatFits(const QSizeF& size) const;
    void sizeToFit();

    // Gestures: attached behaviours; a recognizer without a parent becomes the view's.
    void addGestureRecognizer(GestureRecognizer* recognizer);
    void removeGestureRecognizer(GestureRecognizer* recognizer);
    QList<GestureRecognizer*> gestureRecognizers() const;

    // Run once on every view of a tree built by the screen factory's nib loader.
    virtual void awakeFromNib();

    // The look of this view and its subviews, at `scale` pixels per point.
    QImage snapshot(double scale = 1) const;

    // Touches reach the deepest view that takes them; the base passes them to the superview.
    virtual void touchesBegan(const Touch& touch);
    virtual void touchesMoved(const Touch& touch);
    virtual void touchesEnded(const Touch& touch);
    virtual void touchesCancelled();

protected:
    virtual void layoutSubviews();
    // Paints the content, above the background and below the border.
    virtual void draw(QPainter& painter);
    // Where the subviews' coordinate origin lies in this view (scroll views move it).
    virtual QPointF subviewOrigin() const { return QPointF(); }
    // Puts every subview back where its frame says, after subviewOrigin() changed.
    void placeSubviews();
    double effectiveAlpha() const;

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class GestureRecognizer;

    void applyFrame(const QRectF& frame);
    void applyGeometry();
    QRect pixelRect() const;
    void takeExternalGeometry();
    void frameSizeChanged(const QSizeF& oldSize);
    void autoresizeSubviews(const QSizeF& oldSize);
    void updateMask();
    void reparent(QWidget* parent);
    void forgetGestureRecognizer(GestureRecognizer* recognizer);
    void layoutTree();

    QRectF frame_;
    double alpha_ = 1;
    bool hidden_ = false;
    QColor backgroundColor_;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    QColor borderColor_ = Qt::black;
    bool clipsToBounds_ = false;
    int tag_ = 0;
    bool userInteractionEnabled_ = true;
    Autoresizing autoresizing_ = FlexibleNone;
    bool needsLayout_ = false;
    bool placing_ = false;
    bool reparenting_ = false;
    bool tracking_ = false;
    QList<QPointer<GestureRecognizer>> recognizers_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(View::Autoresizing)
