#include "deals/DealHistoryTableViewCell.h"

#include "deals/DealHistoryEntity.h"
#include "platform/ui/Label.h"
#include "kit/style/KQFlatSettings.h"

const QString DealHistoryTableViewCell::kReuseIdentifier = QStringLiteral("DealHistoryTableViewCell");

namespace {

constexpr double kCardMargin = 10;
constexpr double kInset = 15;
constexpr double kCaptionWidth = 70;

} // namespace

DealHistoryTableViewCell::DealHistoryTableViewCell()
    : TableViewCell(Style::Default, kReuseIdentifier), backView_(new View),
      nameLabel_(Label::styled(KQFlatSettings::dealHistoryNameFont(), KQFlatSettings::dealHistoryText())),
      carTitleLabel_(Label::styled(KQFlatSettings::dealHistoryTextFont(),
                                   KQFlatSettings::dealHistoryCaption(), QStringLiteral("购买车型："))),
      carLabel_(Label::styled(KQFlatSettings::dealHistoryTextFont(), KQFlatSettings::dealHistoryText())),
      dealTimeTitleLabel_(Label::styled(KQFlatSettings::dealHistoryTextFont(),
                                    KQFlatSettings::dealHistoryCaption(), QStringLiteral("成交时间："))),
      dealTimeLabel_(Label::styled(KQFlatSettings::dealHistoryTextFont(), KQFlatSettings::dealHistoryText())),
      uploadTimeLabel_(
          Label::styled(KQFlatSettings::dealHistoryTimeFont(), KQFlatSettings::dealHistoryUploadTime())) {
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(KQFlatSettings::dealHistoryBackground());
    contentView()->setBackgroundColor(KQFlatSettings::dealHistoryBackground());
    backView_->setBackgroundColor(Qt::white);
    backView_->setCornerRadius(3);
    uploadTimeLabel_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    contentView()->addSubview(backView_);
    for (Label* label :
         {nameLabel_, carTitleLabel_, carLabel_, dealTimeTitleLabel_, dealTimeLabel_, uploadTimeLabel_}) {
        backView_->addSubview(label);
    }
}

void DealHistoryTableViewCell::fill(const DealHistoryEntity& deal) {
    nameLabel_->setText(deal.name);
    carLabel_->setText(deal.specname);
    dealTimeLabel_->setText(deal.dealtime);
    uploadTimeLabel_->setText(deal.uploadtime);
}

void DealHistoryTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    backView_->setFrame(
        QRectF(kCardMargin, kCardMargin, bounds.width() - 2 * kCardMargin, bounds.height() - kCardMargin));
    const double width = backView_->frame().width();
    const double valueLeft = kInset + kCaptionWidth;
    nameLabel_->setFrame(QRectF(kInset, 12, width - 2 * kInset, 24));
    carTitleLabel_->setFrame(QRectF(kInset, 48, kCaptionWidth, 20));
    carLabel_->setFrame(QRectF(valueLeft, 48, width - valueLeft - kInset, 20));
    dealTimeTitleLabel_->setFrame(QRectF(kInset, 76, kCaptionWidth, 20));
    dealTimeLabel_->setFrame(QRectF(valueLeft, 76, width - valueLeft - kInset, 20));
    uploadTimeLabel_->setFrame(QRectF(kInset, 106, width - 2 * kInset, 18));
}
