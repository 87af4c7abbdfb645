/*
 * Builds a form row from a caption, a right-aligned text field and an arrow image, and places them
 * by hand on each layout pass.
 */
#include "kit/widgets/TextFieldCell.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace {

constexpr double kInset = 15;
constexpr double kArrowGap = 10;

} // namespace

TextFieldCell::TextFieldCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), textFieldLabel_(new Label), textField_(new TextField),
      arrowImg_(new ImageView(Image::named(QStringLiteral("UserCenterArrow")))) {
    textFieldLabel_->setFont(KQFlatSettings::formCellFont());
    textFieldLabel_->setTextColor(KQFlatSettings::formCellTitle());
    textField_->setFont(KQFlatSettings::formCellFont());
    textField_->setTextColor(KQFlatSettings::formCellTitle());
    textField_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    contentView()->addSubview(textFieldLabel_);
    contentView()->addSubview(textField_);
    contentView()->addSubview(arrowImg_);
}

// Works from both edges inwards: the arrow sits kInset from the right, the caption has a fixed
// width at the left, and the field takes what lies between. With a content width of 320 and an
// arrow 8 wide, arrowLeft is 297, and the field starts at 95 and is 297 - 10 - 95 = 192 wide.
void TextFieldCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    const QSizeF arrow = arrowImg_->image().size();
    const double arrowLeft = area.width() - kInset - arrow.width();
    arrowImg_->setFrame(QRectF(QPointF(arrowLeft, (area.height() - arrow.height()) / 2), arrow));
    textFieldLabel_->setFrame(QRectF(kInset, 0, kCaptionWidth, area.height()));
    const double fieldLeft = kInset + kCaptionWidth;
    textField_->setFrame(QRectF(fieldLeft, 0, arrowLeft - kArrowGap - fieldLeft, area.height()));
}
