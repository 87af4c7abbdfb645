#include "detail/OrderMessageView.h"

#include "detail/BubbleLabels.h"
#include "detail/TimelineMeasure.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kLeftMargin = 10;
constexpr double kPadWidth = 6;
constexpr double kTallest = 1000;
constexpr int kMostLines = 100;

QSizeF measured(const QString& text, const QFont& font) {
    return TimelineMeasure::textSize(text, font, QSizeF(TimelineMeasure::maxWidth(), kTallest));
}

Label* captionLabel(const QFont& font) {
    return BubbleLabels::make(font, KQFlatSettings::orderText());
}

} // namespace

QString OrderMessageView::carText(const OrderDetailEntity& entity) {
    return entity.specname.isEmpty() ? QStringLiteral("未知车型") : entity.specname;
}

QString OrderMessageView::orderText(const OrderDetailEntity& entity) {
    static const QStringList kinds{QString(), QStringLiteral("询价"), QStringLiteral("试驾"),
                                   QStringLiteral("置换"), QStringLiteral("400")};
    const qint64 type = entity.type.value_or(0);
    const QString kind = type >= 0 && type < kinds.size() ? kinds.at(type) : QString();
    return QStringLiteral("客户%1订单").arg(kind);
}

QSizeF OrderMessageView::countPart1Size(const OrderDetailEntity& entity) {
    return measured(carText(entity), KQFlatSettings::bubbleTextFont());
}

QSizeF OrderMessageView::countPart2Size(const OrderDetailEntity& entity) {
    return measured(entity.timeHHmm + QLatin1Char(' ') + orderText(entity), KQFlatSettings::orderLineFont());
}

double OrderMessageView::countHeight(const OrderDetailEntity& entity) {
    return countPart1Size(entity).height() + countPart2Size(entity).height() + 16;
}

double OrderMessageView::countWidth(const OrderDetailEntity& entity) {
    return std::max(countPart1Size(entity).width(), countPart2Size(entity).width()) + 20;
}

void OrderMessageView::alloc_All() {
    carname_ = captionLabel(KQFlatSettings::bubbleTextFont());
    carname_->setNumberOfLines(kMostLines);
    time_ = captionLabel(KQFlatSettings::orderLineFont());
    ordertype_ = captionLabel(KQFlatSettings::orderLineFont());
}

void OrderMessageView::addSubview_All() {
    addSubview(carname_);
    addSubview(time_);
    addSubview(ordertype_);
}

void OrderMessageView::refreshUI_All() {
    refreshUI_self();
    refreshUI_carname();
    refreshUI_time();
    refreshUI_ordertype();
}

void OrderMessageView::refreshUI_self() {
    setFrame(QRectF(kLeftMargin, 5, countWidth(), countHeight()));
    setBackgroundColor(KQFlatSettings::bubbleBackground());
    setCornerRadius(5);
    setClipsToBounds(true);
}

void OrderMessageView::refreshUI_carname() {
    carname_->setText(carText(entity_));
    carname_->setFrame(QRectF(QPointF(kLeftMargin, 5), countPart1Size(entity_)));
}

void OrderMessageView::refreshUI_time() {
    time_->setText(entity_.timeHHmm);
    const QSizeF size = measured(entity_.timeHHmm, KQFlatSettings::orderLineFont());
    time_->setFrame(QRectF(QPointF(carname_->frame().left(), carname_->frame().bottom() + 4), size));
}

void OrderMessageView::refreshUI_ordertype() {
    const QString text = orderText(entity_);
    ordertype_->setText(text);
    const QSizeF size = measured(text, KQFlatSettings::orderLineFont());
    ordertype_->setFrame(QRectF(QPointF(time_->frame().right() + kPadWidth, time_->frame().top()), size));
}
