#include "calendar/CalendarEventView.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Label.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTimeWidth = 90;
constexpr double kLabelHeight = 45;
constexpr double kTagWidth = 44;
constexpr double kTagHeight = 20;
constexpr double kTagTop = 13; // on whole points, so the frame's lines stay sharp
constexpr double kTagPadding = 4;
// The customer's name keeps at least this much beside a wide box.
constexpr double kNameMinWidth = 60;
constexpr double kNameGap = 5;

} // namespace

CalendarEventView::CalendarEventView(const CalendarEventData& data, double width)
    : View(QRectF(0, 0, width, 50)), data_(data),
      leftlabel_(new Label(QRectF(0, 0, kTimeWidth, kLabelHeight))),
      middleLabel_(new Label(QRectF(kTimeWidth, 0, width - 2 * kTimeWidth, kLabelHeight))),
      rightlabel_(new Label(QRectF(width - kTimeWidth, kTagTop, kTagWidth, kTagHeight))) {
    setBackgroundColor(Qt::white);
    leftlabel_->setTextAlignment(Qt::AlignCenter);
    leftlabel_->setFont(KQFlatSettings::calendarEventFont());
    leftlabel_->setTextColor(KQFlatSettings::calendarEventTime());
    leftlabel_->setText(timeOfDay(data.time));
    middleLabel_->setFont(KQFlatSettings::calendarEventFont());
    middleLabel_->setTextColor(KQFlatSettings::calendarEventName());
    middleLabel_->setText(data.name);
    rightlabel_->setFont(KQFlatSettings::calendarEventTagFont());
    rightlabel_->setTextAlignment(Qt::AlignCenter);
    rightlabel_->setTextColor(KQFlatSettings::calendarEventTag());
    rightlabel_->setBorderColor(KQFlatSettings::calendarEventTag());
    rightlabel_->setBorderWidth(1);
    rightlabel_->setCornerRadius(3);
    rightlabel_->setText(data.event_self_define);
    fitTag(width);
    for (Label* label : {leftlabel_, middleLabel_, rightlabel_}) {
        addSubview(label);
    }
}

// The box keeps its right end and grows to the left as far as its text needs, up to where the
// name must still show; only a text longer than that is cut with "…".
void CalendarEventView::fitTag(double width) {
    const double right = width - kTimeWidth + kTagWidth;
    const double textWidth =
        std::ceil(QFontMetricsF(rightlabel_->font()).horizontalAdvance(rightlabel_->text()));
    const double widest = right - kTimeWidth - kNameMinWidth - kNameGap;
    const double tagWidth = std::clamp(textWidth + 2 * kTagPadding, kTagWidth, std::max(kTagWidth, widest));
    rightlabel_->setFrame(QRectF(right - tagWidth, kTagTop, tagWidth, kTagHeight));
    QRectF name = middleLabel_->frame();
    name.setRight(std::min(name.right(), rightlabel_->frame().left() - kNameGap));
    middleLabel_->setFrame(name);
}

QString CalendarEventView::timeOfDay(const QString& time) {
    const QStringList parts = time.split(QLatin1Char(' '));
    return parts.value(1);
}
