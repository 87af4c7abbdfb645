#include "account/StepIndicator.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kArrowWidth = 10;
constexpr double kArrowHeight = 14;
constexpr double kArrowGap = 4;

} // namespace

const QString StepIndicator::kOrangeArrow = QStringLiteral("RegistOrangeArrow");
const QString StepIndicator::kShadowArrow = QStringLiteral("RegistShadowArrow");

StepIndicator::StepIndicator(const QRectF& frame, const QStringList& titles) : View(frame) {
    setBackgroundColor(Qt::white);
    for (qsizetype i = 0; i < titles.size(); ++i) {
        auto* label = new Label;
        label->setText(QStringLiteral("%1 %2").arg(i + 1).arg(titles.at(i)));
        label->setFont(KQFlatSettings::flowStepFont());
        label->setTextColor(KQFlatSettings::flowStepOther());
        label->setTextAlignment(Qt::AlignCenter);
        addSubview(label);
        labels_.append(label);
        if (i + 1 < titles.size()) {
            auto* arrow = new ImageView;
            addSubview(arrow);
            arrows_.append(arrow);
        }
    }
    auto* line = new View(QRectF(0, frame.height() - 1, frame.width(), 1));
    line->setBackgroundColor(KQFlatSettings::flowFieldBorder());
    line->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    addSubview(line);
    showStep(1);
}

void StepIndicator::showStep(int current, int left) {
    if (left >= 1 && left <= labels_.size()) {
        labels_.at(left - 1)->setTextColor(KQFlatSettings::flowStepOther());
    }
    if (current >= 1 && current <= labels_.size()) {
        labels_.at(current - 1)->setTextColor(KQFlatSettings::flowStepCurrent());
    }
    for (qsizetype i = 0; i < arrows_.size(); ++i) {
        arrows_.at(i)->setImage(Image::named(i + 1 == current ? kOrangeArrow : kShadowArrow));
    }
}

void StepIndicator::layoutSubviews() {
    View::layoutSubviews();
    const qsizetype count = labels_.size();
    if (count == 0) {
        return;
    }
    const double arrowsWidth = double(arrows_.size()) * (kArrowWidth + 2 * kArrowGap);
    const double labelWidth = (bounds().width() - arrowsWidth) / double(count);
    const double height = bounds().height() - 1;
    double x = 0;
    for (qsizetype i = 0; i < count; ++i) {
        labels_.at(i)->setFrame(QRectF(x, 0, labelWidth, height));
        x += labelWidth;
        if (i < arrows_.size()) {
            arrows_.at(i)->setFrame(
                QRectF(x + kArrowGap, (height - kArrowHeight) / 2, kArrowWidth, kArrowHeight));
            x += kArrowWidth + 2 * kArrowGap;
        }
    }
}
