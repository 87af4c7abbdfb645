/*
 * Builds and lays out the row. Each layout pass works from right to left, because the photo's
 * place hangs on the arrow's left edge and the title takes the width that is left.
 */
#include "kit/widgets/PhotoCell.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kInset = 15;
constexpr double kArrowGap = 10;

} // namespace

PhotoCell::PhotoCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier), photoImageView_(new ImageView), title_(new Label),
      arrowImg_(new ImageView(Image::named(QStringLiteral("UserCenterArrow")))) {
    title_->setFont(KQFlatSettings::formCellFont());
    title_->setTextColor(KQFlatSettings::formCellTitle());
    photoImageView_->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    photoImageView_->setCornerRadius(kPhotoSide / 2);
    photoImageView_->setClipsToBounds(true);
    contentView()->addSubview(title_);
    contentView()->addSubview(photoImageView_);
    contentView()->addSubview(arrowImg_);
}

void PhotoCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    const QSizeF arrow = arrowImg_->image().size();
    const double arrowLeft = area.width() - kInset - arrow.width();
    arrowImg_->setFrame(QRectF(QPointF(arrowLeft, (area.height() - arrow.height()) / 2), arrow));
    const double photoLeft = arrowLeft - kArrowGap - kPhotoSide;
    photoImageView_->setFrame(QRectF(photoLeft, (area.height() - kPhotoSide) / 2, kPhotoSide, kPhotoSide));
    // With a content width of 320 and an arrow 8 wide, the arrow starts at 297 and the photo at
    // 237, so the title is 207 wide and ends at 222, 15 short of the photo.
    title_->setFrame(QRectF(kInset, 0, photoLeft - 2 * kInset, area.height()));
}
