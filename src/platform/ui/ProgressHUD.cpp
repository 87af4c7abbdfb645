#include "platform/ui/ProgressHUD.h"

#include "platform/foundation/Guarded.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageNamed.h"
#include "platform/ui/Label.h"

#include <QPainter>

#include <algorithm>
#include <limits>

namespace {

constexpr double kPadding = 4;
constexpr double kRingSize = 37;

} // namespace

ProgressHUD::ProgressHUD(View* view)
    : View(view ? view->bounds() : QRectF()), spinner_(new ActivityIndicatorView(ActivityIndicatorView::Style::WhiteLarge)),
      label_(new Label), detailsLabel_(new Label) {
    setBackgroundColor(Qt::transparent);
    setAlpha(0);
    for (Label* label : {label_, detailsLabel_}) {
        label->setTextColor(Qt::white);
        label->setTextAlignment(Qt::AlignCenter);
        label->setNumberOfLines(0);
        label->setUserInteractionEnabled(false);
        addSubview(label);
    }
    label_->setFont(Font::boldSystemFontOfSize(16));
    detailsLabel_->setFont(Font::boldSystemFontOfSize(12));
    addSubview(spinner_);
    delayedHide_.setSingleShot(true);
    connect(&delayedHide_, &Timer::timeout, this, [this] { hide(delayedHideAnimated_); });
    setMode(Mode::Indeterminate);
}

void ProgressHUD::setMode(Mode mode) {
    mode_ = mode;
    spinner_->setVisible(mode == Mode::Indeterminate);
    if (mode == Mode::Indeterminate) {
        spinner_->startAnimating();
    } else {
        spinner_->stopAnimating();
    }
    if (customView_) customView_->setVisible(mode == Mode::CustomView);
    setNeedsLayout();
    update();
}

QString ProgressHUD::labelText() const { return label_->text(); }

void ProgressHUD::setLabelText(const QString& text) {
    label_->setText(text);
    setNeedsLayout();
}

void ProgressHUD::setLabelFont(const QFont& font) {
    label_->setFont(font);
    setNeedsLayout();
}

QString ProgressHUD::detailsLabelText() const { return detailsLabel_->text(); }

void ProgressHUD::setDetailsLabelText(const QString& text) {
    detailsLabel_->setText(text);
    setNeedsLayout();
}

void ProgressHUD::setDetailsLabelFont(const QFont& font) {
    detailsLabel_->setFont(font);
    setNeedsLayout();
}

void ProgressHUD::setMargin(double margin) {
    margin_ = margin;
    setNeedsLayout();
}

void ProgressHUD::setOffset(double x, double y) {
    xOffset_ = x;
    yOffset_ = y;
    setNeedsLayout();
}

void ProgressHUD::setCustomView(View* view) {
    if (customView_ != view) {
        delete customView_;
    }
    customView_ = view;
    if (view) {
        view->setUserInteractionEnabled(false);
        addSubview(view);
        view->setVisible(mode_ == Mode::CustomView);
    }
    setNeedsLayout();
}

void ProgressHUD::setProgress(double progress) {
    progress_ = std::clamp(progress, 0.0, 1.0);
    update();
}

void ProgressHUD::show(bool animated) {
    ++hideSerial_;
    shown_ = true;
    setVisible(true);
    layoutIfNeeded();
    Animator::animate(animated ? kFadeSeconds : 0, [this] { setAlpha(1); });
}

void ProgressHUD::hide(bool animated) {
    delayedHide_.stop();
    const int serial = ++hideSerial_;
    Animator::animate(
        animated ? kFadeSeconds : 0, [this] { setAlpha(0); },
        guarded(&alive_, [this, serial](bool) {
            if (hideSerial_ == serial) finishHide();
        }));
}

void ProgressHUD::hideAfterDelay(bool animated, double seconds) {
    delayedHideAnimated_ = animated;
    if (seconds * 1000 > double(std::numeric_limits<int>::max())) {
        delayedHide_.stop();
        return;
    }
    delayedHide_.start(std::max(0.0, seconds));
}

void ProgressHUD::finishHide() {
    shown_ = false;
    setVisible(false);
    if (removeOnHide_) {
        removeFromSuperview();
        deleteLater();
    }
    Q_EMIT wasHidden(this);
}

void ProgressHUD::layoutSubviews() {
    const QRectF area = bounds().adjusted(margin_, margin_, -margin_, -margin_);
    const double width = std::max(0.0, area.width());
    QSizeF indicator;
    if (mode_ == Mode::Indeterminate) {
        indicator = spinner_->sizeThatFits(QSizeF());
    } else if (mode_ == Mode::Determinate || mode_ == Mode::AnnularDeterminate) {
        indicator = QSizeF(kRingSize, kRingSize);
    } else if (mode_ == Mode::CustomView && customView_) {
        indicator = customView_->frame().size();
    }
    const QSizeF labelSize =
        label_->text().isEmpty() ? QSizeF() : label_->sizeThatFits(QSizeF(width, std::numeric_limits<double>::max()));
    const QSizeF detailsSize = detailsLabel_->text().isEmpty()
                                   ? QSizeF()
                                   : detailsLabel_->sizeThatFits(QSizeF(width, std::numeric_limits<double>::max()));
    double total = indicator.height() + labelSize.height() + detailsSize.height();
    if (!indicator.isEmpty() && !labelSize.isEmpty()) total += kPadding;
    if (!detailsSize.isEmpty()) total += kPadding;
    const double cx = bounds().width() / 2 + xOffset_;
    double y = bounds().height() / 2 + yOffset_ - total / 2;
    auto place = [&](View* view, const QSizeF& size) {
        view->setFrame(QRectF(cx - std::min(size.width(), width) / 2, y, std::min(size.width(), width), size.height()));
        y += size.height() + kPadding;
    };
    if (!indicator.isEmpty()) {
        if (mode_ == Mode::Indeterminate) place(spinner_, indicator);
        else if (mode_ == Mode::CustomView && customView_) place(customView_, indicator);
        else y += indicator.height() + kPadding;
    }
    place(label_, labelSize);
    place(detailsLabel_, detailsSize);
}

void ProgressHUD::draw(QPainter& painter) {
    ImageNamed::drawStretchable(painter, bounds().toAlignedRect(), QStringLiteral("promptBg"), 20, 20);
    if (mode_ != Mode::Determinate && mode_ != Mode::AnnularDeterminate) {
        return;
    }
    const double top = label_->frame().top() - kPadding - kRingSize;
    const QRectF ring(bounds().width() / 2 + xOffset_ - kRingSize / 2,
                      label_->text().isEmpty() ? bounds().height() / 2 + yOffset_ - kRingSize / 2 : top, kRingSize,
                      kRingSize);
    painter.setRenderHint(QPainter::Antialiasing);
    // The empty track of the ring, a faint white only this drawing uses.
    painter.setPen(QPen(QColor(255, 255, 255, 26), 3));
    painter.drawEllipse(ring.adjusted(2, 2, -2, -2));
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring.adjusted(2, 2, -2, -2), 90 * 16, -int(progress_ * 360 * 16));
}
