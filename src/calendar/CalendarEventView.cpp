#include "calendar/CalendarEventView.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kTimeWidth = 90;
constexpr double kLabelHeight = 45;
constexpr double kTagWidth = 44;
constexpr double kTagHeight = 20;
constexpr double kTagTop = 13; // on whole points, so the frame's lines stay sharp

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
    for (Label* label : {leftlabel_, middleLabel_, rightlabel_}) {
        addSubview(label);
    }
}

QString CalendarEventView::timeOfDay(const QString& time) {
    const QStringList parts = time.split(QLatin1Char(' '));
    return parts.value(1);
}
