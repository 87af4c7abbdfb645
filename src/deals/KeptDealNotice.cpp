#include "deals/KeptDealNotice.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace {

constexpr double kMargin = 15;
constexpr double kDiscardWidth = 40;
constexpr double kLinePadding = 6;

// A deal whose send is on its way cannot be discarded: its send may be stored whatever happens
// here, and the full-window spinner of the form sending it takes every tap anyway.
bool offersDiscard(KeptDealNotice::State state) {
    return state != KeptDealNotice::State::OnItsWay && state != KeptDealNotice::State::ChangeOnItsWay;
}

} // namespace

KeptDealNotice::KeptDealNotice() : textLabel_(new Label), discardButton_(new Button) {
    textLabel_->setFont(KQFlatSettings::dealKeptNoticeFont());
    textLabel_->setTextColor(KQFlatSettings::dealKeptNoticeText());
    textLabel_->setNumberOfLines(0);
    discardButton_->setTitle(QStringLiteral("放弃"));
    discardButton_->setTitleColor(KQFlatSettings::dealKeptDiscardTitle());
    discardButton_->titleLabel()->setFont(KQFlatSettings::dealKeptNoticeFont());
    addSubview(textLabel_);
    addSubview(discardButton_);
}

QString KeptDealNotice::textFor(State state, bool photoLost, qint64 othersWaiting) {
    QString text;
    switch (state) {
    case State::Typed:
        text = QStringLiteral("此成交尚未记录");
        break;
    case State::OnItsWay:
        text = QStringLiteral("此成交正在提交");
        break;
    case State::MaybeRecorded:
        text = QStringLiteral("此成交可能已记录，提交时先核对");
        break;
    case State::ChangeKept:
        text = QStringLiteral("此成交已记录，修改尚未确认");
        break;
    case State::ChangeOnItsWay:
        text = QStringLiteral("此成交已记录，修改正在提交");
        break;
    case State::RecordedUnnamed:
        text = QStringLiteral("此成交已记录，修改无法提交，核对后请放弃");
        break;
    }
    if (photoLost) {
        text += QStringLiteral("，请重选照片");
    }
    if (othersWaiting > 0) {
        text += QStringLiteral("，另有%1笔待提交").arg(othersWaiting);
    }
    return text;
}

QString KeptDealNotice::discardQuestion(State state, const QString& vin) {
    const QString deal = vin.isEmpty() ? QStringLiteral("这笔成交") : QStringLiteral("车架号%1的成交").arg(vin);
    switch (state) {
    case State::Typed:
        return QStringLiteral("%1尚未记录，放弃后不再保存").arg(deal);
    case State::ChangeKept:
    case State::ChangeOnItsWay:
    case State::RecordedUnnamed:
        return QStringLiteral("%1已记录，放弃后修改不再保存").arg(deal);
    case State::OnItsWay:
    case State::MaybeRecorded:
        break;
    }
    return QStringLiteral("%1可能已记录，放弃后不再保存；再次提交此车架号时仍会先核对").arg(deal);
}

void KeptDealNotice::showKept(State state, bool photoLost, qint64 othersWaiting) {
    textLabel_->setText(textFor(state, photoLost, othersWaiting));
    discardButton_->setHidden(!offersDiscard(state));
    setNeedsLayout();
}

// The words take the button's room while it is hidden.
double KeptDealNotice::textWidthIn(double width) const {
    const double discard = discardButton_->isHidden() ? 0 : kDiscardWidth;
    return std::max(0.0, width - 2 * kMargin - discard);
}

double KeptDealNotice::heightFor(double width) const {
    const double text = textLabel_->sizeThatFits(QSizeF(textWidthIn(width), 0)).height();
    return std::max(kHeight, text + 2 * kLinePadding);
}

void KeptDealNotice::layoutSubviews() {
    View::layoutSubviews();
    const QRectF area = bounds();
    textLabel_->setFrame(QRectF(kMargin, 0, textWidthIn(area.width()), area.height()));
    discardButton_->setFrame(QRectF(area.width() - kMargin - kDiscardWidth, 0, kDiscardWidth, area.height()));
}
