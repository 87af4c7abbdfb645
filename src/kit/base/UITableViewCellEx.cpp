/*
 * Both ways of making the cell end in drawCell, which measures the cell's current bounds, so the
 * frame must be set before it runs.
 */
#include "kit/base/UITableViewCellEx.h"

#include "kit/style/KQFlatSettings.h"

UITableViewCellEx::UITableViewCellEx(const QString& reuseIdentifier) : TableViewCell(Style::Default, reuseIdentifier) {}

UITableViewCellEx::UITableViewCellEx(Style style, const QString& reuseIdentifier, const QRectF& cellFrame)
    : TableViewCell(style, reuseIdentifier) {
    setFrame(cellFrame);
    drawCell();
}

void UITableViewCellEx::awakeFromNib() { drawCell(); }

void UITableViewCellEx::drawCell() {
    const KQFlatSettings& style = KQFlatSettings::sharedInstance();
    const QRectF frame = bounds();
    auto* selected = new View(frame);
    // The selected background grows and shrinks with the cell.
    selected->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    selected->setBackgroundColor(style.tableViewCellSelectedBackGroundColor());
    setSelectedBackgroundView(selected);
    // The line view is made once and reused when the look is drawn again, so lines do not pile up.
    if (!linesView_) {
        linesView_ = new View;
        addSubview(linesView_);
    }
    // A half-point line at the bottom, starting 15 points in: a cell 44 high has it at 43.5.
    linesView_->setFrame(QRectF(15, frame.height() - 0.5, frame.width(), 0.5));
    linesView_->setBackgroundColor(style.tableViewCellLineColor());
    setBackgroundColor(style.tableViewCellBackGroundColor());
    contentView()->setBackgroundColor(style.tableViewCellBackGroundColor());
}
