/*
 * Shows one of three states as a status text and drives the ring to match. The owning table
 * decides when states change and sets the ring's progress during a drag. It also stops the ring:
 * leaving Loading here changes the text and fills the ring but does not end its turning.
 */
#include "kit/base/RefreshTableHeaderView.h"

#include "platform/ui/Label.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/CircleView.h"

#include <QCoreApplication>

namespace {

constexpr double kLineHeight = 20;
// Tops are measured upwards from the bottom edge. At height 60 the status line starts at 60 - 48 =
// 12 above a date line at 30, or at 22 when there is no date.
constexpr double kStatusTopWithDate = 48;    // above the content's top edge
constexpr double kStatusTopWithoutDate = 38;
constexpr double kLastUpdatedTop = 30;
constexpr double kRingTop = 48;
constexpr double kRingSide = 35;
constexpr double kRingLeft = 10;

QString statusText(RefreshTableHeaderView::State state) {
    switch (state) {
    case RefreshTableHeaderView::State::Normal:
        return QCoreApplication::translate("RefreshTableHeaderView", "下拉刷新...");
    case RefreshTableHeaderView::State::Pulling:
        return QCoreApplication::translate("RefreshTableHeaderView", "放开刷新...");
    case RefreshTableHeaderView::State::Loading:
        return QCoreApplication::translate("RefreshTableHeaderView", "加载中...");
    }
    return QString();
}

} // namespace

RefreshTableHeaderView::RefreshTableHeaderView()
    : statusLabel_(new Label), lastUpdatedLabel_(new Label), circleView_(new CircleView) {
    statusLabel_->setFont(KQFlatSettings::refreshStatusFont());
    lastUpdatedLabel_->setFont(KQFlatSettings::refreshDateFont());
    for (Label* label : {statusLabel_, lastUpdatedLabel_}) {
        label->setTextAlignment(Qt::AlignCenter);
        label->setShadowOffset(QPointF(0, 1));
        addSubview(label);
    }
    addSubview(circleView_);
    setTextColor(KQFlatSettings::refreshText());
    statusLabel_->setText(statusText(state_));
}

void RefreshTableHeaderView::setState(State state) {
    // Compares with the old state, so state_ may only be assigned afterwards. Going from Pulling
    // back to Normal leaves the ring's progress to the table's drag handling.
    if (state == State::Loading || (state == State::Normal && state_ == State::Loading)) {
        circleView_->setProgress(1);
        circleView_->update();
    }
    if (state == State::Loading) {
        circleView_->startRotating();
    }
    state_ = state;
    statusLabel_->setText(statusText(state));
}

void RefreshTableHeaderView::setTextColor(const QColor& color) {
    QColor shadow = color;
    // The shadow is the text colour at a tenth of full opacity, so it follows every colour change.
    shadow.setAlphaF(0.1f);
    for (Label* label : {statusLabel_, lastUpdatedLabel_}) {
        label->setTextColor(color);
        label->setShadowColor(shadow);
    }
}

void RefreshTableHeaderView::setLastUpdatedText(const QString& text) {
    lastUpdatedLabel_->setText(text);
    // Whether this text is empty decides where the status line goes, so the layout is redone at
    // once.
    setNeedsLayout();
    layoutIfNeeded();
}

void RefreshTableHeaderView::layoutSubviews() {
    const double width = bounds().width();
    const double edge = bounds().height(); // the content's top edge
    lastUpdatedLabel_->setFrame(QRectF(0, edge - kLastUpdatedTop, width, kLineHeight));
    const double statusTop = lastUpdatedLabel_->text().isEmpty() ? kStatusTopWithoutDate : kStatusTopWithDate;
    statusLabel_->setFrame(QRectF(0, edge - statusTop, width, kLineHeight));
    circleView_->setFrame(QRectF(kRingLeft, edge - kRingTop, kRingSide, kRingSide));
}
