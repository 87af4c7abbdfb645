#include "platform/ui/ModalProgressView.h"

#include "platform/foundation/Guarded.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <limits>

namespace {

constexpr double kPanelMinWidth = 160;
constexpr double kPanelPadding = 18;
constexpr double kSideInset = 30; // the panel keeps this far from the host's edges
constexpr double kGap = 12;
constexpr double kIconSize = 37;
constexpr double kBarWidth = 120;
constexpr double kBarHeight = 6;
constexpr double kStroke = 3;
const QColor kPanelColor(34, 34, 34);
const QColor kDimming(0, 0, 0, 77);

} // namespace

ModalProgressView::ModalProgressView(Mode mode) : mode_(mode), titleLabel_(new Label) {
    setBackgroundColor(kDimming);
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    titleLabel_->setTextColor(Qt::white);
    titleLabel_->setFont(Font::boldSystemFontOfSize(15));
    titleLabel_->setTextAlignment(Qt::AlignCenter);
    titleLabel_->setNumberOfLines(0);
    addSubview(titleLabel_);
}

void ModalProgressView::setMode(Mode mode) {
    mode_ = mode;
    setNeedsLayout();
    update();
}

QString ModalProgressView::title() const { return titleLabel_->text(); }

void ModalProgressView::setTitle(const QString& title) {
    titleLabel_->setText(title);
    setNeedsLayout();
    update();
}

void ModalProgressView::setProgress(double progress, bool animated) {
    progress_.set(progress, animated);
}

void ModalProgressView::showInView(View* host, bool animated) {
    if (!host) {
        return;
    }
    setFrame(host->bounds());
    if (auto* window = qobject_cast<Window*>(host)) {
        window->addOverlay(this, [this] { dismiss(false); });
    } else {
        host->addSubview(this);
    }
    layoutIfNeeded();
    setAlpha(0);
    Animator::animate(animated ? kFadeSeconds : 0, [this] { setAlpha(1); });
}

void ModalProgressView::dismiss(bool animated) {
    if (dismissing_) {
        return;
    }
    dismissing_ = true;
    Animator::animate(
        animated ? kFadeSeconds : 0, [this] { setAlpha(0); },
        guarded(this, [this](bool) {
            setHidden(true);
            Q_EMIT dismissed();
            deleteLater();
        }));
}

QRectF ModalProgressView::indicatorRect() const {
    const double height = mode_ == Mode::Determinate ? kBarHeight : kIconSize;
    const double width = mode_ == Mode::Determinate ? kBarWidth : kIconSize;
    return QRectF(panelRect_.center().x() - width / 2, panelRect_.top() + kPanelPadding, width, height);
}

void ModalProgressView::layoutSubviews() {
    const double widest = std::max(kPanelMinWidth, bounds().width() - 2 * kSideInset);
    const double textWidth = widest - 2 * kPanelPadding;
    const QSizeF titleSize = titleLabel_->text().isEmpty()
                                 ? QSizeF()
                                 : titleLabel_->sizeThatFits(QSizeF(textWidth, std::numeric_limits<double>::max()));
    const double panelWidth = std::clamp(titleSize.width() + 2 * kPanelPadding, kPanelMinWidth, widest);
    const double indicatorHeight = mode_ == Mode::Determinate ? kBarHeight : kIconSize;
    double panelHeight = 2 * kPanelPadding + indicatorHeight;
    if (!titleSize.isEmpty()) {
        panelHeight += kGap + titleSize.height();
    }
    panelRect_ = QRectF((bounds().width() - panelWidth) / 2, (bounds().height() - panelHeight) / 2, panelWidth,
                        panelHeight);
    const double titleTop = panelRect_.top() + kPanelPadding + indicatorHeight + kGap;
    titleLabel_->setFrame(QRectF(panelRect_.left() + kPanelPadding, titleTop, panelWidth - 2 * kPanelPadding,
                                 titleSize.height()));
    titleLabel_->setVisible(!titleSize.isEmpty());
}

void ModalProgressView::draw(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(panelRect_, 10, 10);
    painter.fillPath(panel, kPanelColor);
    const QRectF area = indicatorRect();
    switch (mode_) {
    case Mode::Determinate: drawBar(painter, area); break;
    case Mode::Checkmark: drawCheckmark(painter, area); break;
    case Mode::Cross: drawCross(painter, area); break;
    }
}

void ModalProgressView::drawBar(QPainter& painter, const QRectF& area) const {
    const double radius = area.height() / 2;
    painter.setPen(Qt::NoPen);
    // The empty track of the bar, a faint white only this drawing uses.
    painter.setBrush(QColor(255, 255, 255, 64));
    painter.drawRoundedRect(area, radius, radius);
    if (progress_.shown() > 0) {
        QRectF filled = area;
        filled.setWidth(std::max(area.height(), area.width() * progress_.shown()));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(filled, radius, radius);
    }
}

void ModalProgressView::drawCheckmark(QPainter& painter, const QRectF& area) {
    painter.setPen(QPen(Qt::white, kStroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const double inset = kStroke / 2;
    painter.drawEllipse(area.adjusted(inset, inset, -inset, -inset));
    const double w = area.width();
    const double h = area.height();
    QPainterPath tick;
    tick.moveTo(area.left() + w * 0.27, area.top() + h * 0.52);
    tick.lineTo(area.left() + w * 0.44, area.top() + h * 0.68);
    tick.lineTo(area.left() + w * 0.74, area.top() + h * 0.35);
    painter.drawPath(tick);
}

void ModalProgressView::drawCross(QPainter& painter, const QRectF& area) {
    painter.setPen(QPen(Qt::white, kStroke, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const double inset = kStroke / 2;
    painter.drawEllipse(area.adjusted(inset, inset, -inset, -inset));
    const QRectF arms = area.adjusted(area.width() * 0.32, area.height() * 0.32, -area.width() * 0.32,
                                      -area.height() * 0.32);
    painter.drawLine(arms.topLeft(), arms.bottomRight());
    painter.drawLine(arms.topRight(), arms.bottomLeft());
}

// Touches stop here: nothing beneath the overlay may be worked while it shows.
void ModalProgressView::touchesBegan(const Touch&) {}
void ModalProgressView::touchesMoved(const Touch&) {}
void ModalProgressView::touchesEnded(const Touch&) {}
void ModalProgressView::touchesCancelled() {}
