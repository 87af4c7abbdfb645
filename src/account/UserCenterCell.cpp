/*
 * Holds one fixed set of subviews and switches them between two looks, an entry and a blank
 * spacer, so that one reuse identifier serves both kinds of row. Since a reused cell may come from
 * either look, both show methods set the background, selection style, text, icon and visibility
 * anew. Layout does not depend on the look: frames follow from the content size and the picture
 * sizes.
 */
#include "account/UserCenterCell.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kInset = 15;
constexpr double kIconSide = 22;
// 15 + 22 + 12 = 49, so titles start at the same place whether or not an icon was found.
constexpr double kTitleLeft = kInset + kIconSide + 12;
constexpr double kGap = 8;

} // namespace

const QString UserCenterCell::kReuseIdentifier = QStringLiteral("reuseIdentifier");

UserCenterCell::UserCenterCell()
    : TableViewCell(Style::Default, kReuseIdentifier), titleLable_(new Label), iconImgView_(new ImageView),
      arrowImgView_(new ImageView(Image::named(QStringLiteral("UserCenterArrow")))), bottomLine_(new View),
      myNewImgView_(new ImageView(Image::named(QStringLiteral("UserCenterNew")))) {
    titleLable_->setFont(KQFlatSettings::userCenterEntryFont());
    titleLable_->setTextColor(KQFlatSettings::userCenterEntryTitle());
    bottomLine_->setBackgroundColor(KQFlatSettings::userCenterLine());
    // A braced list needs one element type, hence the casts to View*; the line is a View already.
    for (View* part : {static_cast<View*>(iconImgView_), static_cast<View*>(titleLable_),
                       static_cast<View*>(myNewImgView_), static_cast<View*>(arrowImgView_), bottomLine_}) {
        contentView()->addSubview(part);
    }
}

void UserCenterCell::showEntry(const QString& title, const QString& iconName, bool marked) {
    setBackgroundColor(KQFlatSettings::userCenterHeaderBackground());
    setSelectionStyle(SelectionStyle::Gray);
    titleLable_->setText(title);
    iconImgView_->setImage(Image::named(iconName));
    for (View* part : {static_cast<View*>(titleLable_), static_cast<View*>(iconImgView_),
                       static_cast<View*>(arrowImgView_), bottomLine_}) {
        part->setHidden(false);
    }
    // Kept out of the loop above because the mark alone depends on the entry; it must be set both
    // ways for reused cells.
    myNewImgView_->setHidden(!marked);
}

void UserCenterCell::showSpacer() {
    setBackgroundColor(KQFlatSettings::userCenterBackground());
    setSelectionStyle(SelectionStyle::None);
    // Text and icon are emptied as well as hidden, so the spacer keeps nothing of the entry the
    // cell showed before.
    titleLable_->setText(QString());
    iconImgView_->setImage(Image());
    for (View* part : {static_cast<View*>(titleLable_), static_cast<View*>(iconImgView_),
                       static_cast<View*>(arrowImgView_), static_cast<View*>(myNewImgView_), bottomLine_}) {
        part->setHidden(true);
    }
}

void UserCenterCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    const double height = area.height();
    iconImgView_->setFrame(QRectF(kInset, (height - kIconSide) / 2, kIconSide, kIconSide));
    const QSizeF arrow = arrowImgView_->image().size();
    const double arrowLeft = area.width() - kInset - arrow.width();
    arrowImgView_->setFrame(QRectF(QPointF(arrowLeft, (height - arrow.height()) / 2), arrow));
    const QSizeF mark = myNewImgView_->image().size();
    // Placed from right to left. With width 375, an arrow 8 wide and a mark 30 wide: arrowLeft is
    // 352, markLeft 352 - 8 - 30 = 314, and the title gets 314 - 8 - 49 = 257. The mark's room is
    // kept even while it is hidden, so titles do not change width with it.
    const double markLeft = arrowLeft - kGap - mark.width();
    myNewImgView_->setFrame(QRectF(QPointF(markLeft, (height - mark.height()) / 2), mark));
    titleLable_->setFrame(QRectF(kTitleLeft, 0, markLeft - kGap - kTitleLeft, height));
    bottomLine_->setFrame(QRectF(kInset, height - 0.5, area.width() - kInset, 0.5));
}
