#include "platform/ui/View.h"

#include "platform/ui/Animator.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TouchRouter.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double kEpsilon = 1e-6;

QEvent::Type layoutEventType() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

Touch touchFrom(const QMouseEvent* event) { return Touch{event->globalPosition(), qint64(event->timestamp())}; }

// Shares a change of the superview's length among the flexible parts of one axis, in
// proportion to their current lengths.
void resizeAxis(double& position, double& length, double oldSuperLength, double delta, bool flexibleStart,
                bool flexibleLength, bool flexibleEnd) {
    if (!(flexibleStart || flexibleLength || flexibleEnd)) {
        return;
    }
    double start = flexibleStart ? position : 0;
    double middle = flexibleLength ? length : 0;
    double end = flexibleEnd ? oldSuperLength - position - length : 0;
    double total = start + middle + end;
    if (total <= kEpsilon) {
        start = flexibleStart;
        middle = flexibleLength;
        end = flexibleEnd;
        total = start + middle + end;
    }
    position += delta * start / total;
    length += delta * middle / total;
}

} // namespace

View::View(const QRectF& frame) : QWidget(nullptr) { applyFrame(frame); }

View::~View() {
    for (const QPointer<GestureRecognizer>& recognizer : std::as_const(recognizers_)) {
        if (recognizer) {
            recognizer->view_ = nullptr;
        }
    }
}

void View::setFrame(const QRectF& frame) {
    Animator::change(this, "frame", frame_, frame, [this](const QVariant& value) { applyFrame(value.toRectF()); });
}

void View::setCenter(const QPointF& center) {
    QRectF frame = frame_;
    frame.moveCenter(center);
    setFrame(frame);
}

QPointF View::convertPoint(const QPointF& point, const View* view) const {
    const QPointF global = mapToGlobal(point);
    return view ? view->mapFromGlobal(global) : window()->mapFromGlobal(global);
}

QRectF View::convertRect(const QRectF& rect, const View* view) const {
    return QRectF(convertPoint(rect.topLeft(), view), rect.size());
}

View* View::superview() const { return qobject_cast<View*>(parentWidget()); }

QList<View*> View::subviews() const {
    QList<View*> views;
    for (QObject* child : children()) {
        if (auto* view = qobject_cast<View*>(child)) {
            views.append(view);
        }
    }
    return views;
}

void View::addSubview(View* view) {
    if (!view || view == this) {
        return;
    }
    if (view->parentWidget() != this) {
        view->reparent(this);
    }
    view->raise();
    view->applyGeometry();
    if (!view->hidden_) {
        view->QWidget::setVisible(true);
    }
}

void View::insertSubview(View* view, int index) {
    QList<View*> others = subviews();
    others.removeAll(view);
    addSubview(view);
    if (view && index >= 0 && index < others.size()) {
        view->stackUnder(others.at(index));
    }
}

void View::insertSubviewBelow(View* view, View* sibling) {
    addSubview(view);
    if (view && sibling && sibling != view && sibling->superview() == this) {
        view->stackUnder(sibling);
    }
}

void View::insertSubviewAbove(View* view, View* sibling) {
    QList<View*> others = subviews();
    others.removeAll(view);
    const int index = others.indexOf(sibling);
    insertSubview(view, index < 0 ? int(others.size()) : index + 1);
}

void View::bringSubviewToFront(View* view) {
    if (view && view->superview() == this) {
        view->raise();
    }
}

void View::sendSubviewToBack(View* view) {
    if (view && view->superview() == this) {
        view->lower();
    }
}

void View::removeFromSuperview() {
    if (parentWidget()) {
        reparent(nullptr);
    }
}

bool View::isDescendantOfView(const View* view) const {
    for (const View* current = this; current; current = current->superview()) {
        if (current == view) {
            return true;
        }
    }
    return false;
}

View* View::viewWithTag(int tag) {
    if (tag_ == tag) {
        return this;
    }
    for (View* subview : subviews()) {
        if (View* found = subview->viewWithTag(tag)) {
            return found;
        }
    }
    return nullptr;
}

void View::setAlpha(double alpha) {
    alpha = std::clamp(alpha, 0.0, 1.0);
    Animator::change(this, "alpha", alpha_, alpha, [this](const QVariant& value) {
        alpha_ = value.toDouble();
        update();
    });
}

void View::setHidden(bool hidden) {
    if (!hidden && !parentWidget() && !QWidget::isVisible()) {
        hidden_ = false;
        return;
    }
    setVisible(!hidden);
}

void View::setVisible(bool visible) {
    if (!reparenting_) {
        hidden_ = !visible;
    }
    QWidget::setVisible(visible);
}

void View::setBackgroundColor(const QColor& color) {
    QColor from = backgroundColor_;
    if (!from.isValid() && color.isValid()) {
        from = color;
        from.setAlpha(0);
    }
    Animator::change(this, "backgroundColor", from, color, [this](const QVariant& value) {
        backgroundColor_ = value.value<QColor>();
        update();
    });
}

void View::setCornerRadius(double radius) {
    cornerRadius_ = radius;
    updateMask();
    update();
}

void View::setBorderWidth(double width) {
    borderWidth_ = width;
    update();
}

void View::setBorderColor(const QColor& color) {
    borderColor_ = color;
    update();
}

void View::setClipsToBounds(bool clips) {
    clipsToBounds_ = clips;
    updateMask();
    update();
}

void View::setUserInteractionEnabled(bool enabled) {
    userInteractionEnabled_ = enabled;
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void View::setNeedsLayout() {
    if (needsLayout_) {
        return;
    }
    needsLayout_ = true;
    QCoreApplication::postEvent(this, new QEvent(layoutEventType()));
}

void View::layoutIfNeeded() { layoutTree(); }

QSizeF View::sizeThatFits(const QSizeF&) const { return frame_.size(); }

void View::sizeToFit() { setFrame(QRectF(frame_.topLeft(), sizeThatFits(frame_.size()))); }

void View::addGestureRecognizer(GestureRecognizer* recognizer) {
    if (!recognizer || recognizers_.contains(recognizer)) {
        return;
    }
    TouchRouter::instance();
    recognizer->attach(this);
    recognizers_.append(recognizer);
}

void View::removeGestureRecognizer(GestureRecognizer* recognizer) {
    if (!recognizer || !recognizers_.contains(recognizer)) {
        return;
    }
    recognizer->cancel();
    recognizer->detach();
}

QList<GestureRecognizer*> View::gestureRecognizers() const {
    QList<GestureRecognizer*> recognizers;
    for (const QPointer<GestureRecognizer>& recognizer : recognizers_) {
        if (recognizer) {
            recognizers.append(recognizer);
        }
    }
    return recognizers;
}

void View::awakeFromNib() {}

QImage View::snapshot(double scale) const {
    auto* self = const_cast<View*>(this);
    self->layoutTree();
    QImage image((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    self->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void View::touchesBegan(const Touch& touch) {
    if (View* next = superview()) {
        next->touchesBegan(touch);
    }
}

void View::touchesMoved(const Touch& touch) {
    if (View* next = superview()) {
        next->touchesMoved(touch);
    }
}

void View::touchesEnded(const Touch& touch) {
    if (View* next = superview()) {
        next->touchesEnded(touch);
    }
}

void View::touchesCancelled() {
    if (View* next = superview()) {
        next->touchesCancelled();
    }
}

void View::layoutSubviews() {}

void View::draw(QPainter&) {}

void View::placeSubviews() {
    for (View* subview : subviews()) {
        subview->applyGeometry();
    }
}

double View::effectiveAlpha() const {
    double alpha = alpha_;
    for (const View* view = superview(); view; view = view->superview()) {
        alpha *= view->alpha_;
    }
    return alpha;
}

bool View::event(QEvent* event) {
    if (event->type() == layoutEventType()) {
        if (needsLayout_) {
            needsLayout_ = false;
            layoutSubviews();
        }
        return true;
    }
    if (event->type() == TouchRouter::cancelEventType()) {
        if (tracking_) {
            tracking_ = false;
            touchesCancelled();
        }
        return true;
    }
    return QWidget::event(event);
}

void View::paintEvent(QPaintEvent*) {
    const double opacity = effectiveAlpha();
    if (opacity <= 0) {
        return;
    }
    QPainter painter(this);
    painter.setOpacity(opacity);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF area(rect());
    QPainterPath rounded;
    if (cornerRadius_ > 0) {
        rounded.addRoundedRect(area, cornerRadius_, cornerRadius_);
    }
    if (backgroundColor_.isValid() && backgroundColor_.alpha() > 0) {
        if (cornerRadius_ > 0) {
            painter.fillPath(rounded, backgroundColor_);
        } else {
            painter.fillRect(area, backgroundColor_);
        }
    }
    painter.save();
    if (clipsToBounds_ && cornerRadius_ > 0) {
        painter.setClipPath(rounded);
    }
    draw(painter);
    painter.restore();
    if (borderWidth_ > 0 && borderColor_.isValid()) {
        const double half = borderWidth_ / 2;
        const QRectF edge = area.adjusted(half, half, -half, -half);
        painter.setPen(QPen(borderColor_, borderWidth_));
        painter.setBrush(Qt::NoBrush);
        const double radius = std::max(0.0, cornerRadius_ - half);
        painter.drawRoundedRect(edge, radius, radius);
    }
}

void View::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !userInteractionEnabled_) {
        event->ignore();
        return;
    }
    event->accept();
    tracking_ = true;
    touchesBegan(touchFrom(event));
}

void View::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void View::mouseMoveEvent(QMouseEvent* event) {
    if (!tracking_ || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    touchesMoved(touchFrom(event));
}

void View::mouseReleaseEvent(QMouseEvent* event) {
    if (!tracking_ || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    tracking_ = false;
    touchesEnded(touchFrom(event));
}

void View::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    takeExternalGeometry();
}

void View::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    takeExternalGeometry();
    updateMask();
}

void View::applyFrame(const QRectF& frame) {
    const QSizeF oldSize = frame_.size();
    frame_ = frame;
    applyGeometry();
    if (oldSize != frame.size()) {
        frameSizeChanged(oldSize);
    }
}

void View::applyGeometry() {
    placing_ = true;
    if (isWindow()) {
        resize(pixelRect().size());
    } else {
        setGeometry(pixelRect());
    }
    placing_ = false;
}

QRect View::pixelRect() const {
    const View* parent = superview();
    const QRectF shown = frame_.translated(parent ? -parent->subviewOrigin() : QPointF());
    const int left = int(std::floor(shown.left() + kEpsilon));
    const int top = int(std::floor(shown.top() + kEpsilon));
    int right = int(std::ceil(shown.right() - kEpsilon));
    int bottom = int(std::ceil(shown.bottom() - kEpsilon));
    if (shown.width() > 0 && right <= left) {
        right = left + 1;
    }
    if (shown.height() > 0 && bottom <= top) {
        bottom = top + 1;
    }
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

void View::takeExternalGeometry() {
    if (placing_) {
        return;
    }
    const QSizeF oldSize = frame_.size();
    if (isWindow()) {
        if (QSizeF(size()) == oldSize) {
            return;
        }
        frame_.setSize(size());
    } else {
        if (geometry() == pixelRect()) {
            return;
        }
        const View* parent = superview();
        frame_ = QRectF(geometry()).translated(parent ? parent->subviewOrigin() : QPointF());
    }
    if (oldSize != frame_.size()) {
        frameSizeChanged(oldSize);
    }
}

void View::frameSizeChanged(const QSizeF& oldSize) {
    autoresizeSubviews(oldSize);
    updateMask();
    setNeedsLayout();
}

void View::autoresizeSubviews(const QSizeF& oldSize) {
    if (oldSize.isEmpty()) {
        return;
    }
    const double dx = frame_.width() - oldSize.width();
    const double dy = frame_.height() - oldSize.height();
    for (View* subview : subviews()) {
        const Autoresizing mask = subview->autoresizing_;
        if (mask == FlexibleNone) {
            continue;
        }
        QRectF frame = subview->frame_;
        double x = frame.x(), width = frame.width(), y = frame.y(), height = frame.height();
        resizeAxis(x, width, oldSize.width(), dx, mask.testFlag(FlexibleLeftMargin), mask.testFlag(FlexibleWidth),
                   mask.testFlag(FlexibleRightMargin));
        resizeAxis(y, height, oldSize.height(), dy, mask.testFlag(FlexibleTopMargin),
                   mask.testFlag(FlexibleHeight), mask.testFlag(FlexibleBottomMargin));
        subview->setFrame(QRectF(x, y, width, height));
    }
}

void View::updateMask() {
    if (clipsToBounds_ && cornerRadius_ > 0 && !rect().isEmpty()) {
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
        setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    } else if (!mask().isEmpty()) {
        clearMask();
    }
}

void View::reparent(QWidget* parent) {
    // Qt hides a widget while moving it to another parent; that is no request to hide it.
    reparenting_ = true;
    setParent(parent);
    reparenting_ = false;
}

void View::forgetGestureRecognizer(GestureRecognizer* recognizer) { recognizers_.removeAll(recognizer); }

void View::layoutTree() {
    if (needsLayout_) {
        needsLayout_ = false;
        layoutSubviews();
    }
    for (View* subview : subviews()) {
        subview->layoutTree();
    }
}
