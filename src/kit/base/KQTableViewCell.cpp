/*
 * Gives a table cell its white background, selection colour and bottom line. Both ways of creating
 * a cell, the constructor and awakeFromNib, lead to p_drawCell, which may therefore run twice on
 * one cell. After that layoutSubviews keeps the line on the bottom edge.
 */
#include "kit/base/KQTableViewCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "kit/style/KQFlatSettings.h"

namespace {

constexpr double kLineLeft = 15;
constexpr double kLineHeight = 0.5;

View* filling(const QRectF& frame, const QColor& color) {
    auto* view = new View(frame);
    view->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    view->setBackgroundColor(color);
    return view;
}

} // namespace

KQTableViewCell::KQTableViewCell(Style style, const QString& reuseIdentifier) : TableViewCell(style, reuseIdentifier) {
    p_drawCell();
}

void KQTableViewCell::awakeFromNib() { p_drawCell(); }

void KQTableViewCell::p_drawCell() {
    const QRectF frame = bounds();
    setBackgroundView(filling(frame, Qt::white));
    contentView()->setBackgroundColor(Qt::white);
    setSelectedBackgroundView(filling(frame, KQFlatSettings::cellSelectedBackground()));
    // Created once, so a second run restyles the existing line instead of adding another.
    if (!linesView_) {
        linesView_ = new View;
        addSubview(linesView_);
    }
    linesView_->setBackgroundColor(KQFlatSettings::cellLine());
    linesView_->setFrame(QRectF(kLineLeft, frame.height() - kLineHeight, frame.width(), kLineHeight));
}

void KQTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const QRectF line = linesView_->frame();
    // Only the vertical position follows the cell: at height 44 the line sits at 43.5, at height
    // 60 at 59.5.
    linesView_->setFrame(QRectF(line.x(), bounds().height() - kLineHeight, line.width(), kLineHeight));
    // Keeps the line above the views the base layout has just arranged.
    linesView_->raise();
}
