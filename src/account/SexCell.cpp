#include "account/SexCell.h"

#include "data/net/UserInfo.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kInset = 15;
constexpr double kButtonWidth = 60;
constexpr double kButtonHeight = 30;
constexpr double kButtonGap = 12;

} // namespace

SexCell::SexCell()
    : TableViewCell(Style::Default, QStringLiteral("SexCell")), caption_(new Label), boyBtn_(new Button),
      girlBtn_(new Button) {
    setSelectionStyle(SelectionStyle::None);
    caption_->setText(QStringLiteral("性别"));
    caption_->setFont(KQFlatSettings::formCellFont());
    caption_->setTextColor(KQFlatSettings::formCellTitle());
    contentView()->addSubview(caption_);
    boyBtn_->setTitle(QStringLiteral("男"));
    girlBtn_->setTitle(QStringLiteral("女"));
    for (Button* button : {boyBtn_, girlBtn_}) {
        button->titleLabel()->setFont(KQFlatSettings::profileSexFont());
        button->setCornerRadius(5);
        button->setClipsToBounds(true);
        contentView()->addSubview(button);
    }
    connect(boyBtn_, &Control::touchUpInside, this, &SexCell::boySelected);
    connect(girlBtn_, &Control::touchUpInside, this, &SexCell::girlSelected);
    const std::optional<MUserInfo> user = UserInfo::User();
    isBoy_ = user && user->sex == 1;
    restyle();
}

void SexCell::boySelected() {
    isBoy_ = true;
    restyle();
    if (sexChooseDelegate* delegate = delegate_.get()) {
        delegate->isBoyCallback();
    }
}

void SexCell::girlSelected() {
    isBoy_ = false;
    restyle();
    if (sexChooseDelegate* delegate = delegate_.get()) {
        delegate->isGirlCallback();
    }
}

void SexCell::restyle() {
    style(boyBtn_, isBoy_);
    style(girlBtn_, !isBoy_);
}

void SexCell::style(Button* button, bool chosen) {
    button->setBackgroundImage(
        Image::filled(chosen ? KQFlatSettings::profileSexChosen() : KQFlatSettings::profileSexOther()));
    button->setTitleColor(chosen ? KQFlatSettings::profileSexChosenTitle()
                                 : KQFlatSettings::profileSexOtherTitle());
    button->setBorderWidth(chosen ? 0 : 1);
    button->setBorderColor(KQFlatSettings::profileSexOtherBorder());
}

void SexCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    const double top = (area.height() - kButtonHeight) / 2;
    const double girlLeft = area.width() - kInset - kButtonWidth;
    girlBtn_->setFrame(QRectF(girlLeft, top, kButtonWidth, kButtonHeight));
    boyBtn_->setFrame(QRectF(girlLeft - kButtonGap - kButtonWidth, top, kButtonWidth, kButtonHeight));
    caption_->setFrame(QRectF(kInset, 0, 80, area.height()));
}
