#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

// The base table cell: white, RGB (227, 223, 220) while selected, with a thin RGB
// (222, 222, 222) line along the bottom edge from x 15, which stays on the edge when the cell
// changes height.
class KQTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit KQTableViewCell(Style style = Style::Default, const QString& reuseIdentifier = QString());

    View* linesView() const { return linesView_; }
    // Views a nib may connect: a title on the left, a value on the right, a disclosure arrow.
    Label* titleLabel() const { return titleLabel_; }
    void setTitleLabel(Label* label) { titleLabel_ = label; }
    Label* rightLabel() const { return rightLabel_; }
    void setRightLabel(Label* label) { rightLabel_ = label; }
    ImageView* arrow() const { return arrow_; }
    void setArrow(ImageView* arrow) { arrow_ = arrow; }

    void awakeFromNib() override;

protected:
    // Applies the look; running it again changes nothing.
    void p_drawCell();
    void layoutSubviews() override;

private:
    View* linesView_ = nullptr;
    QPointer<Label> titleLabel_;
    QPointer<Label> rightLabel_;
    QPointer<ImageView> arrow_;
};
