#include "detail/DealSuccessView.h"

#include "detail/BubbleLabels.h"
#include "detail/TimelineMeasure.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kRightMargin = 10;
constexpr double kPadWidth = 6;
constexpr double kTallest = 1000;
constexpr double kUploadedWidth = 200;
constexpr int kMostLines = 100;

const QString kDone = QStringLiteral("已成交");
const QString kUploaded = QStringLiteral("购车资料已上传");

QSizeF firstLine(const QString& text) {
    return TimelineMeasure::textSize(text, KQFlatSettings::bubbleLineFont(),
                                     QSizeF(TimelineMeasure::maxWidth(), kTallest));
}

QSizeF uploadedSize() {
    return TimelineMeasure::textSize(kUploaded, KQFlatSettings::bubbleLineFont(),
                                     QSizeF(kUploadedWidth, TimelineMeasure::lineHeight13()));
}

QSizeF carSize(const DealEntity& entity) {
    return TimelineMeasure::textSize(entity.specName, KQFlatSettings::bubbleTextFont(),
                                     QSizeF(TimelineMeasure::maxWidth(), kTallest));
}

} // namespace

QSizeF DealSuccessView::countSize(const DealEntity& entity) {
    const QSizeF car = carSize(entity);
    const double line = firstLine(entity.timeHHmm()).width() + uploadedSize().width() +
                        firstLine(kDone).width() + 2 * kPadWidth;
    return QSizeF(std::max(std::min(line, TimelineMeasure::maxWidth()), car.width()) + 20,
                  TimelineMeasure::lineHeight13() + car.height() + 16);
}

double DealSuccessView::countHeight(const DealEntity& entity) {
    return countSize(entity).height();
}

double DealSuccessView::countWidth(const DealEntity& entity) {
    return countSize(entity).width();
}

void DealSuccessView::alloc_All() {
    allocBubble();
    label_ = BubbleLabels::make(KQFlatSettings::bubbleLineFont(), KQFlatSettings::dealText());
    salename_ = BubbleLabels::make(KQFlatSettings::bubbleLineFont(), KQFlatSettings::dealText());
    time_ = BubbleLabels::make(KQFlatSettings::bubbleLineFont(), KQFlatSettings::dealText());
    content_ = BubbleLabels::make(KQFlatSettings::bubbleTextFont(), KQFlatSettings::dealText());
    content_->setNumberOfLines(kMostLines);
}

void DealSuccessView::addSubview_All() {
    addBubbleSubviews({label_, salename_, time_, content_});
}

void DealSuccessView::refreshUI_All() {
    refreshUI_self();
    refreshUI_backButton();
    refreshUI_label();
    refreshUI_salename();
    refreshUI_time();
    refreshUI_content();
    refreshUI_errorIcon();
}

void DealSuccessView::refreshUI_self() {
    const QSizeF size = countSize(entity_);
    placeBubble(size, KQFlatSettings::ownDealBubble());
}

void DealSuccessView::refreshUI_backButton() {
    backButton_->setFrame(bounds());
    backButton_->setBackgroundColor(entity_.canEdit ? KQFlatSettings::ownDealBubble()
                                                    : KQFlatSettings::bubbleBackground());
}

void DealSuccessView::refreshUI_label() {
    BubbleLabels::placeEndingAt(label_, kDone, firstLine(kDone), bounds().width() - kRightMargin, 5);
}

void DealSuccessView::refreshUI_salename() {
    BubbleLabels::placeEndingAt(salename_, kUploaded, uploadedSize(), label_->frame().left() - kPadWidth,
                                label_->frame().top());
}

void DealSuccessView::refreshUI_time() {
    const QString text = entity_.timeHHmm();
    BubbleLabels::placeEndingAt(time_, text, firstLine(text), salename_->frame().left() - kPadWidth,
                                label_->frame().top());
}

void DealSuccessView::refreshUI_content() {
    const QSizeF size = carSize(entity_);
    content_->setText(entity_.specName);
    content_->setFrame(QRectF(
        QPointF(bounds().width() - size.width() - kRightMargin, salename_->frame().bottom() + 3), size));
}

void DealSuccessView::refreshUI_errorIcon() {
    placeErrorMark(entity_.noUploaded);
}
