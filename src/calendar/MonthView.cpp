#include "calendar/MonthView.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

namespace {

constexpr int kMostDays = 31;
constexpr int kMostLines = 6;
constexpr double kHeight = 350;
constexpr double kDotGap = 2;

} // namespace

MonthView::MonthView() : CalendarDaysView(QRectF()) {}

double MonthView::width() const {
    return Screen::width();
}

void MonthView::initView() {
    if (!days_.isEmpty()) {
        return;
    }
    for (int index = 0; index < kMostLines; ++index) {
        auto* line = new View;
        line->setBackgroundColor(KQFlatSettings::calendarLine());
        line->setHidden(true);
        lines_.append(line);
        addSubview(line);
    }
    for (int index = 0; index < kMostDays; ++index) {
        Button* button = makeDayButton();
        button->setTag(index);
        button->setHidden(true);
        connect(button, &Control::touchUpInside, this, [this, button] { pressBtn(button); });
        days_.append(button);
        addSubview(button);
        auto* dot = new ImageView(Image::named(QStringLiteral("10px")));
        dot->setUserInteractionEnabled(false);
        dot->setHidden(true);
        dots_.append(dot);
        addSubview(dot);
    }
    makeMark();
    addSubview(selectedImageView());
}

void MonthView::refreshUI_all() {
    refreshUI_lines();
    refreshUI_days();
    refreshUI_dots();
    refreshUI_self();
}

void MonthView::setEventsDateArray(const QStringList& keys) {
    eventsDateArray = keys;
    refreshUI_dots();
}

void MonthView::refreshUI_lines() {
    const double pitch = columnPitch(width());
    for (int row = 0; row < lines_.size(); ++row) {
        View* line = lines_[row];
        line->setHidden(row >= data.numberOfLine);
        if (row == 0) {
            const double left = pitch * double(data.firstDayOfWeek - 1) + 1;
            line->setFrame(QRectF(left, 0, width() - left, 1));
        } else if (row == data.numberOfLine - 1) {
            line->setFrame(QRectF(0, kRowHeight * row, pitch * double(data.lastDayOfWeek) - 3, 1));
        } else {
            line->setFrame(QRectF(0, kRowHeight * row, width(), 1));
        }
    }
}

void MonthView::refreshUI_days() {
    const bool currentMonth = isCurrentMonth(data.year, data.month);
    const bool selectedMonth = data.year == curSelY && data.month == curSelM;
    const qint64 todayDay = today();
    for (int index = 0; index < days_.size(); ++index) {
        Button* button = days_[index];
        const qint64 day = index + 1;
        button->setHidden(day > data.numberOfDays);
        if (day > data.numberOfDays) {
            continue;
        }
        const qint64 place = data.firstDayOfWeek - 1 + day - 1;
        const int column = int(place % 7);
        const int row = int(place / 7);
        button->setFrame(QRectF(columnLeft(column, width()), 5 + kRowHeight * row, kDaySize, kDaySize));
        titleDay(button, QString::number(day), currentMonth && day == todayDay);
        if (selectedMonth && day == curSelD) {
            tempBtn_ = button;
        }
    }
}

void MonthView::refreshUI_dots() {
    for (int index = 0; index < dots_.size(); ++index) {
        ImageView* dot = dots_[index];
        const Button* button = days_[index];
        const qint64 day = index + 1;
        const QSizeF size = dot->image().size();
        dot->setFrame(QRectF(button->frame().center().x() - size.width() / 2,
                             button->frame().bottom() + kDotGap, size.width(), size.height()));
        dot->setHidden(day > data.numberOfDays ||
                       !eventsDateArray.contains(dayKey(data.year, data.month, day)));
    }
}

void MonthView::refreshUI_self() {
    setFrame(QRectF(0, 0, width(), kHeight));
    setBackgroundColor(Qt::transparent);
}

qint64 MonthView::pressBtnIndex(qint64 day) {
    if (data.numberOfDays < 1 || days_.isEmpty()) {
        return 0;
    }
    const qint64 pressed = std::clamp<qint64>(day, 1, data.numberOfDays);
    pressBtn(days_[int(pressed - 1)]);
    return pressed;
}

void MonthView::pressBtn(Button* button) {
    const qint64 day = button->tag() + 1;
    markButton(button, isCurrentMonth(data.year, data.month) && day == today());
    if (CalendarDelegate* receiver = delegate()) {
        receiver->pressYFromMonthView(int(data.year), int(data.month), int(day),
                                      int(button->frame().top() / kRowHeight));
    }
}
