#include "calendar/LeftRightView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

namespace {

constexpr int kColumns = 7;
constexpr int kBlank = -1;
constexpr double kDotGap = 2;

} // namespace

LeftRightView::LeftRightView() : CalendarDaysView(QRectF()) {}

void LeftRightView::initView() {
    if (!btnArray_.isEmpty()) {
        return;
    }
    for (int column = 0; column < kColumns; ++column) {
        Button* button = makeDayButton();
        connect(button, &Control::touchUpInside, this, [this, button] { pressBtn(button); });
        btnArray_.append(button);
        addSubview(button);
        auto* dot = new ImageView(Image::named(QStringLiteral("10px")));
        dot->setUserInteractionEnabled(false);
        dot->setHidden(true);
        dotsArray_.append(dot);
        addSubview(dot);
    }
    makeMark();
    addSubview(selectedImageView());
}

void LeftRightView::refreshUI_all() {
    refreshUI_self();
    refreshUI_btns();
    refreshUI_dots();
}

void LeftRightView::setEventData(const QStringList& keys) {
    eventData = keys;
    refreshUI_dots();
}

CalendarCore::Day LeftRightView::pageMonthDay() const {
    return dataArray.size() > 7 ? dataArray[7] : CalendarCore::outside;
}

void LeftRightView::refreshUI_self() {
    setFrame(QRectF(0, 0, Screen::width(), kRowHeight));
    setBackgroundColor(Qt::white);
}

void LeftRightView::refreshUI_btns() {
    const CalendarCore::Day page = pageMonthDay();
    const bool currentMonth = isCurrentMonth(page[0], page[1]);
    const bool selectedMonth = page[0] == curSelY && page[1] == curSelM;
    const qint64 todayDay = today();
    for (int column = 0; column < btnArray_.size(); ++column) {
        Button* button = btnArray_[column];
        button->setFrame(QRectF(columnLeft(column, Screen::width()), 5, kDaySize, kDaySize));
        const CalendarCore::Day day = dataArray.value(column, CalendarCore::outside);
        const bool blank = day == CalendarCore::outside;
        button->setTag(blank ? kBlank : int(day[2]));
        titleDay(button, blank ? QString() : QString::number(day[2]),
                 !blank && currentMonth && day[2] == todayDay);
        if (!blank && selectedMonth && day[2] == curSelD) {
            tempBtn_ = button;
        }
    }
}

void LeftRightView::refreshUI_dots() {
    for (int column = 0; column < dotsArray_.size(); ++column) {
        ImageView* dot = dotsArray_[column];
        const QRectF button = btnArray_[column]->frame();
        const QSizeF size = dot->image().size();
        dot->setFrame(QRectF(button.center().x() - size.width() / 2, button.bottom() + kDotGap, size.width(),
                             size.height()));
        const CalendarCore::Day day = dataArray.value(column, CalendarCore::outside);
        dot->setHidden(day == CalendarCore::outside || !eventData.contains(dayKey(day[0], day[1], day[2])));
    }
}

qint64 LeftRightView::pressBtnIndex(qint64 column) {
    if (column >= 0 && column < btnArray_.size()) {
        pressBtn(btnArray_[int(column)]);
    }
    return 1;
}

void LeftRightView::pressBtn(Button* button) {
    if (button->tag() == kBlank) {
        return;
    }
    const CalendarCore::Day page = pageMonthDay();
    markButton(button, isCurrentMonth(page[0], page[1]) && button->tag() == today());
    if (CalendarDelegate* receiver = delegate()) {
        receiver->pressYFromLeftRightView(int(page[0]), int(page[1]), button->tag());
    }
}
