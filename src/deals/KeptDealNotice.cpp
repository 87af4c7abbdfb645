#include "deals/KeptDealNotice.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kMargin = 15;
constexpr double kDiscardWidth = 40;

} // namespace

KeptDealNotice::KeptDealNotice() : textLabel_(new Label), discardButton_(new Button) {
    textLabel_->setFont(KQFlatSettings::dealKeptNoticeFont());
    textLabel_->setTextColor(KQFlatSettings::dealKeptNoticeText());
    discardButton_->setTitle(QStringLiteral("放弃"));
    discardButton_->setTitleColor(KQFlatSettings::dealKeptDiscardTitle());
    discardButton_->titleLabel()->setFont(KQFlatSettings::dealKeptNoticeFont());
    addSubview(textLabel_);
    addSubview(discardButton_);
}

QString KeptDealNotice::textFor(bool maybeRecorded, bool photoLost, qint64 othersWaiting) {
    QString text = maybeRecorded ? QStringLiteral("此成交可能已记录，提交时先核对") : QStringLiteral("此成交尚未记录");
    if (photoLost) {
        text += QStringLiteral("，请重选照片");
    }
    if (othersWaiting > 0) {
        text += QStringLiteral("，另有%1笔待提交").arg(othersWaiting);
    }
    return text;
}

QString KeptDealNotice::discardQuestion(bool maybeRecorded, const QString& vin) {
    const QString deal = vin.isEmpty() ? QStringLiteral("这笔成交") : QStringLiteral("车架号%1的成交").arg(vin);
    return maybeRecorded ? QStringLiteral("%1可能已记录，放弃后不再保存；再次提交此车架号时仍会先核对").arg(deal)
                         : QStringLiteral("%1尚未记录，放弃后不再保存").arg(deal);
}

void KeptDealNotice::showKept(bool maybeRecorded, bool photoLost, qint64 othersWaiting) {
    textLabel_->setText(textFor(maybeRecorded, photoLost, othersWaiting));
}

void KeptDealNotice::layoutSubviews() {
    View::layoutSubviews();
    const QRectF area = bounds();
    textLabel_->setFrame(QRectF(kMargin, 0, area.width() - 2 * kMargin - kDiscardWidth, area.height()));
    discardButton_->setFrame(QRectF(area.width() - kMargin - kDiscardWidth, 0, kDiscardWidth, area.height()));
}
