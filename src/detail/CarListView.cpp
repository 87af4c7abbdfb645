#include "detail/CarListView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "kit/style/KQFlatSettings.h"
#include "util/StringAdditions.h"

#include <limits>

namespace {

constexpr double kNameTop = 5;
constexpr double kNameRight = 45;
constexpr double kRowGap = 10;
constexpr double kBadgeLeft = 10;
constexpr double kBadgeTop = 7;
constexpr double kBadgeSize = 16;
constexpr double kBadgeBorder = 1.5;
constexpr double kBadgeRadius = 3;
constexpr double kDotLeft = 135;
constexpr double kDotSize = 30;

} // namespace

CarListView::CarListView(const QList<CarObj>& cars, int hilightIndex, const QRectF& frame)
    : View(frame), carList_(cars), hightLightIndex_(hilightIndex) {
    setBackgroundColor(Qt::white);
    const qsizetype count = carList_.size();
    if (count < kShownCars) {
        for (int i = 0; i < count; ++i) {
            drawGUI(i, i < count - 1);
        }
    } else if (hightLightIndex_ <= kShownCars) {
        for (int i = 0; i < kShownCars; ++i) {
            drawGUI(i, i < kShownCars - 1 || count > kShownCars);
        }
    } else {
        for (int i = 0; i < kShownCars - 1; ++i) {
            drawGUI(i, true);
        }
        dot_ = new ImageView(Image::named(QStringLiteral("dot")));
        dot_->setFrame(QRectF(kDotLeft, currentY_ + 5, kDotSize, kDotSize));
        addSubview(dot_);
        currentY_ += kDotHeight;
        addLine();
        drawGUI(kShownCars - 1, false);
    }
}

double CarListView::nameHeight(const QString& name, double width) {
    return StringAdditions::sizeWithFont(name, KQFlatSettings::wishedCarFont(),
                                         QSizeF(width, std::numeric_limits<double>::max()))
        .height();
}

void CarListView::drawGUI(int index, bool withBottomLine) {
    const CarObj& car = carList_[index];
    const bool highlighted = car.index.toInt() == hightLightIndex_;
    const QColor accent = highlighted ? KQFlatSettings::wishedCarHighlight() : KQFlatSettings::wishedCarBadge();
    const double width = frame().width() - kNameRight;
    const double height = nameHeight(car.name, width);

    auto* name = new Label(QRectF(kNameLeft, currentY_ + kNameTop, width, height));
    name->setText(car.name);
    name->setFont(KQFlatSettings::wishedCarFont());
    name->setNumberOfLines(0);
    name->setTextColor(highlighted ? KQFlatSettings::wishedCarHighlight() : KQFlatSettings::wishedCarName());
    addSubview(name);
    nameLabels_.append(name);

    auto* badge = new Button(QRectF(kBadgeLeft, currentY_ + kBadgeTop, kBadgeSize, kBadgeSize));
    badge->setTitle(QString::number(car.index.toInt()));
    badge->titleLabel()->setFont(KQFlatSettings::wishedCarBadgeFont());
    badge->setTitleColor(accent);
    badge->setBorderColor(accent);
    badge->setBorderWidth(kBadgeBorder);
    badge->setCornerRadius(kBadgeRadius);
    badge->setClipsToBounds(true);
    badge->setUserInteractionEnabled(false);
    addSubview(badge);
    badges_.append(badge);

    currentY_ += height + kRowGap;
    if (withBottomLine) {
        addLine();
    }
}

void CarListView::addLine() {
    auto* line = new View(QRectF(0, currentY_, frame().width(), 1));
    line->setBackgroundColor(KQFlatSettings::wishedCarLine());
    line->setUserInteractionEnabled(false);
    addSubview(line);
    lines_.append(line);
}
