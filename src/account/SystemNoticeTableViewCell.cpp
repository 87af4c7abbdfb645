#include "account/SystemNoticeTableViewCell.h"

#include "account/SystemNoticeDataEntity.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Label.h"
#include "util/Utility_Time.h"

namespace {

constexpr double kInset = 15;
constexpr double kTimeWidth = 90;
constexpr double kGap = 8;

} // namespace

SystemNoticeTableViewCell::SystemNoticeTableViewCell()
    : TableViewCell(Style::Default, kReuseIdentifier), titleLabel_(new Label), timeLabel_(new Label),
      line_(new View) {
    titleLabel_->setFont(KQFlatSettings::noticeTitleFont());
    timeLabel_->setFont(KQFlatSettings::noticeTimeFont());
    timeLabel_->setTextColor(KQFlatSettings::noticeTime());
    timeLabel_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line_->setBackgroundColor(KQFlatSettings::cellLine());
    contentView()->setBackgroundColor(Qt::white);
    contentView()->addSubview(titleLabel_);
    contentView()->addSubview(timeLabel_);
    contentView()->addSubview(line_);
}

void SystemNoticeTableViewCell::showNotice(const SystemNoticeDataEntity& notice, bool read) {
    titleLabel_->setText(notice.title);
    titleLabel_->setTextColor(read ? KQFlatSettings::noticeReadTitle() : KQFlatSettings::noticeTitle());
    const QString seconds = notice.secondsText();
    timeLabel_->setText(seconds.isEmpty() ? QString() : Utility_Time::getTimeEx(seconds));
}

void SystemNoticeTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    timeLabel_->setFrame(QRectF(area.width() - kInset - kTimeWidth, 0, kTimeWidth, area.height()));
    titleLabel_->setFrame(QRectF(kInset, 0, timeLabel_->frame().left() - kGap - kInset, area.height()));
    line_->setFrame(QRectF(kInset, area.height() - 0.5, area.width() - kInset, 0.5));
}
