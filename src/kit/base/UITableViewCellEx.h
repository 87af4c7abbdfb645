#pragma once

#include "platform/ui/TableViewCell.h"

// A table cell with the look of the style catalogue: its cell, selected and line colours.
// Made in code with a frame it draws the look at once; made by a nib (the default
// constructor) it draws it in awakeFromNib. Unlike KQTableViewCell, its line does not follow
// a change of height.
class UITableViewCellEx : public TableViewCell {
    Q_OBJECT
public:
    explicit UITableViewCellEx(const QString& reuseIdentifier = QString());
    UITableViewCellEx(Style style, const QString& reuseIdentifier, const QRectF& cellFrame);

    View* linesView() const { return linesView_; }

    void awakeFromNib() override;

protected:
    void drawCell();

private:
    View* linesView_ = nullptr;
};
