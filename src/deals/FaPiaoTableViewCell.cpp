#include "deals/FaPiaoTableViewCell.h"

#include "platform/ui/Label.h"
#include "kit/style/KQFlatSettings.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

constexpr double kLeft = 10;
constexpr double kRightInset = 10;
constexpr double kGap = 2;
constexpr double kTimeWidthLess = 150;

double textWidth(const Label* label) {
    return std::ceil(QFontMetricsF(label->font()).horizontalAdvance(label->text()));
}

} // namespace

FaPiaoTableViewCell::FaPiaoTableViewCell()
    : TableViewCell(Style::Default, kReuseIdentifier),
      timeLabel_(Label::styled(KQFlatSettings::invoiceDayFont(), KQFlatSettings::invoiceDayText())),
      uploadLabel_(Label::styled(KQFlatSettings::invoiceWordFont(), KQFlatSettings::invoiceDayText(),
                             QStringLiteral("上传"))),
      countLabel_(Label::styled(KQFlatSettings::invoiceCountFont(), KQFlatSettings::invoiceCount())),
      unitLabel_(Label::styled(KQFlatSettings::invoiceWordFont(), KQFlatSettings::invoiceDayText(),
                           QStringLiteral("张"))) {
    setSelectionStyle(SelectionStyle::None);
    for (Label* label : {timeLabel_, uploadLabel_, countLabel_, unitLabel_}) {
        contentView()->addSubview(label);
    }
}

void FaPiaoTableViewCell::fill(const FaPiaoSimpleEntity& day) {
    timeLabel_->setText(day.time);
    countLabel_->setText(QString::number(day.totalnum));
    layoutSubviews();
}

QString FaPiaoTableViewCell::rowText() const {
    return QStringList{timeLabel_->text(), uploadLabel_->text(), countLabel_->text(), unitLabel_->text()}.join(' ');
}

void FaPiaoTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    const double h = area.height();
    timeLabel_->setFrame(QRectF(kLeft, 0, area.width() - kTimeWidthLess, h));
    double right = area.width() - kRightInset;
    for (Label* label : {unitLabel_, countLabel_, uploadLabel_}) {
        const double width = textWidth(label);
        label->setFrame(QRectF(right - width, 0, width, h));
        right -= width + kGap;
    }
}
