/*
 * Builds the header's subviews once and then works in two separate passes. The refresh writes the
 * session user's data into the labels and the photo view, then asks for a layout; the layout pass
 * places everything from the current width and the measured name. Text must therefore be set
 * before the layout runs, since the sex label's position follows from the name's width.
 */
#include "account/TableHeaderView.h"

#include "account/PhotoLoading.h"
#include "data/net/UserInfo.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cmath>

namespace {

constexpr double kInset = 15;
constexpr double kPhotoSide = 70;
constexpr double kTextLeft = kInset + kPhotoSide + 15;
constexpr double kSexGap = 10;

} // namespace

TableHeaderView::TableHeaderView(double width)
    : View(QRectF(0, 0, width, kHeight)), imgHeaderView_(new ImageView),
      arrow_(new ImageView(Image::named(QStringLiteral("UserCenterArrow")))) {
    setBackgroundColor(KQFlatSettings::userCenterHeaderBackground());
    imgHeaderView_->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    // Half the side, 35, turns the square photo into a circle; the clipping set next cuts the
    // aspect-filled picture to it.
    imgHeaderView_->setCornerRadius(kPhotoSide / 2);
    imgHeaderView_->setClipsToBounds(true);
    addSubview(imgHeaderView_);
    addSubview(arrow_);
    lbName_ = addLabel(KQFlatSettings::userCenterNameFont(), KQFlatSettings::userCenterName());
    lbSex_ = addLabel(KQFlatSettings::userCenterDetailFont(), KQFlatSettings::userCenterDetail());
    lbPhoneNumber_ = addLabel(KQFlatSettings::userCenterDetailFont(), KQFlatSettings::userCenterDetail());
    lbCompany_ = addLabel(KQFlatSettings::userCenterDetailFont(), KQFlatSettings::userCenterDetail());
}

Label* TableHeaderView::addLabel(const QFont& font, const QColor& color) {
    auto* label = new Label;
    label->setFont(font);
    label->setTextColor(color);
    addSubview(label);
    return label;
}

void TableHeaderView::refreshUserCenterHeaderView() {
    // With no session user a default MUserInfo stands in, so the header is still filled.
    const MUserInfo user = UserInfo::User().value_or(MUserInfo());
    // Only 1 counts as male; any other value gets the female text and placeholder.
    const bool male = user.sex == 1;
    lbSex_->setText(male ? QStringLiteral("男") : QStringLiteral("女"));
    lbName_->setText(user.userName);
    lbPhoneNumber_->setText(user.userPhone);
    lbCompany_->setText(user.company);
    PhotoLoading::load(imgHeaderView_, user.userPhoto,
                       Image::named(male ? QStringLiteral("DefaultHead") : QStringLiteral("DefaultHeadN")),
                       photoDownload_);
    setNeedsLayout();
}

void TableHeaderView::layoutSubviews() {
    const double width = bounds().width();
    imgHeaderView_->setFrame(QRectF(kInset, (kHeight - kPhotoSide) / 2, kPhotoSide, kPhotoSide));
    const QSizeF arrow = arrow_->image().size();
    const double arrowLeft = width - kInset - arrow.width();
    arrow_->setFrame(QRectF(QPointF(arrowLeft, (kHeight - arrow.height()) / 2), arrow));
    // Example with width 375 and an arrow 8 wide: arrowLeft is 352 and textWidth 352 - 10 - 100 =
    // 242.
    const double textWidth = arrowLeft - 10 - kTextLeft;
    // The 40 held back is the 10 gap plus the sex label's 30, so a long name stops at 202 in that
    // example and the sex label ends at 342, level with the lines below.
    const double nameWidth = std::min(textWidth - 40, std::ceil(lbName_->sizeThatFits(QSizeF()).width()));
    lbName_->setFrame(QRectF(kTextLeft, 18, nameWidth, 24));
    lbSex_->setFrame(QRectF(kTextLeft + nameWidth + kSexGap, 18, 30, 24));
    lbPhoneNumber_->setFrame(QRectF(kTextLeft, 46, textWidth, 20));
    lbCompany_->setFrame(QRectF(kTextLeft, 68, textWidth, 20));
}
