#include "platform/ui/Popover.h"

#include "platform/ui/SystemColor.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Light enough that the screen beneath stays readable around the bubble.
const QColor kDimming(0, 0, 0, 51);

} // namespace

// The bubble's outline: a rounded body and the arrow on its top or bottom edge, filled with the
// tint's colour. The content sits on the body.
class Popover::Bubble : public View {
public:
    QRectF body;
    double arrowX = 0;
    bool arrowUp = true;
    QColor fill = Qt::white;
    bool border = true;

protected:
    void draw(QPainter& painter) override {
        QPainterPath path;
        path.addRoundedRect(body, kCornerRadius, kCornerRadius);
        QPainterPath arrow;
        const double base = arrowUp ? body.top() : body.bottom();
        const double tip = arrowUp ? base - kArrowHeight : base + kArrowHeight;
        // The triangle reaches a point into the body so that the two shapes join without a seam.
        const double overlap = arrowUp ? 1 : -1;
        arrow.moveTo(arrowX - kArrowWidth / 2, base + overlap);
        arrow.lineTo(arrowX, tip);
        arrow.lineTo(arrowX + kArrowWidth / 2, base + overlap);
        arrow.closeSubpath();
        path = path.united(arrow);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path, fill);
        if (border) {
            painter.setPen(QPen(SystemColor::hairline(), 1));
            painter.drawPath(path);
        }
    }
};

Popover::Popover(ViewController* content) : OverlayView(kDimming), content_(content), bubble_(new Bubble) {
    if (content_) {
        content_->setParent(this);
        bubble_->addSubview(content_->view());
    }
    addSubview(bubble_);
}

Popover::~Popover() = default;

View* Popover::bubble() const {
    return bubble_;
}

void Popover::setContentSize(const QSizeF& size) {
    contentSize_ = size;
    setNeedsLayout();
}

void Popover::setArrowDirection(ArrowDirection direction) {
    arrowDirection_ = direction;
    setNeedsLayout();
}

void Popover::setTint(int tint) {
    tint_ = tint;
    bubble_->fill = tint == 0 ? QColor(Qt::white) : SystemColor::barBackground();
    bubble_->update();
}

void Popover::setBorder(bool border) {
    border_ = border;
    bubble_->border = border;
    bubble_->update();
}

void Popover::setKeyboardHeight(double height) {
    keyboardHeight_ = height;
    setNeedsLayout();
}

View* Popover::searchOverlay(const Window* window) {
    if (!window) {
        return nullptr;
    }
    for (View* overlay : window->overlays()) {
        if (overlay->tag() == kSearchOverlayTag && !overlay->isHidden()) {
            return overlay;
        }
    }
    return nullptr;
}

bool Popover::presentFromView(View* anchor, bool inSearchOverlay) {
    Window* window = anchor ? qobject_cast<Window*>(anchor->window()) : nullptr;
    if (!window) {
        return false;
    }
    anchor_ = anchor;
    if (content_) {
        content_->beginAppearanceTransition(true, false);
    }
    View* host = inSearchOverlay ? searchOverlay(window) : nullptr;
    const bool shown = host ? presentOver(host) : present(window);
    if (content_) {
        content_->endAppearanceTransition();
    }
    return shown;
}

void Popover::layoutSubviews() {
    OverlayView::layoutSubviews();
    const QRectF area =
        bounds().adjusted(kEdgeMargin, kEdgeMargin, -kEdgeMargin, -kEdgeMargin - keyboardHeight_);
    const QRectF target =
        anchor_ ? anchor_->convertRect(anchor_->bounds(), this) : QRectF(bounds().center(), QSizeF());
    const bool up = arrowDirection_ == ArrowDirection::Up;
    const double width = qMin(contentSize_.width(), area.width());
    const double x = qBound(area.left(), target.center().x() - width / 2, area.right() - width);
    const double bodyTop = up ? target.bottom() + kArrowHeight : 0;
    const double room = up ? area.bottom() - bodyTop : target.top() - kArrowHeight - area.top();
    const double height = qMax(0.0, qMin(contentSize_.height(), room));
    const QRectF body(x, up ? bodyTop : target.top() - kArrowHeight - height, width, height);
    arrowTip_ = QPointF(qBound(body.left() + kCornerRadius + kArrowWidth / 2, target.center().x(),
                               body.right() - kCornerRadius - kArrowWidth / 2),
                        up ? target.bottom() : target.top());

    const QRectF outline = body.adjusted(0, up ? -kArrowHeight : 0, 0, up ? 0 : kArrowHeight);
    bubble_->setFrame(outline);
    bubble_->body = body.translated(-outline.topLeft());
    bubble_->arrowX = arrowTip_.x() - outline.left();
    bubble_->arrowUp = up;
    bubble_->update();
    if (content_) {
        View* view = content_->view();
        view->setFrame(bubble_->body);
        view->setCornerRadius(kCornerRadius);
        view->setClipsToBounds(true);
    }
}

void Popover::touchesEnded(const Touch& touch) {
    if (!bubble_->frame().contains(touch.locationIn(this))) {
        dismiss(true);
    }
}
