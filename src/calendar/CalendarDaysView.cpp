/*
 * Supplies the column geometry, day buttons and selection mark that a concrete day view builds on.
 * The subclass lays out its buttons and implements pressBtn; makeMark has to run before
 * markButton, which moves the one mark rather than creating another. Today is read from the clock
 * on each call, not stored.
 */
#include "calendar/CalendarDaysView.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

CalendarDaysView::CalendarDaysView(const QRectF& frame) : View(frame) {}

double CalendarDaysView::columnPitch(double width) {
    // The width left over by seven 30-wide buttons is shared out as seven gaps: a width of 350
    // gives 140 / 7 + 30 = 50.
    return (width - 210) / 7 + 30;
}

double CalendarDaysView::columnLeft(int column, double width) {
    return 10 + column * columnPitch(width);
}

QString CalendarDaysView::dayKey(qint64 year, qint64 month, qint64 day) {
    return QString::asprintf("%04lld-%02lld-%02lld", year, month, day);
}

void CalendarDaysView::updateCurSelBtn() {
    if (Button* button = tempBtn_) {
        // Cleared before the press, so a second call does nothing until a button is remembered
        // again, and one remembered during pressBtn is kept.
        tempBtn_ = nullptr;
        pressBtn(button);
    }
}

Button* CalendarDaysView::makeDayButton() {
    auto* button = new Button(QRectF(0, 0, kDaySize, kDaySize));
    button->titleLabel()->setFont(KQFlatSettings::calendarDayFont());
    button->setBackgroundColor(Qt::transparent);
    return button;
}

void CalendarDaysView::titleDay(Button* button, const QString& title, bool isToday) const {
    button->setTitle(title);
    button->setTitleColor(isToday ? KQFlatSettings::calendarToday() : KQFlatSettings::calendarDayTitle());
}

void CalendarDaysView::makeMark() {
    // The mark starts invisible and is not yet in the view tree; adding it to this view is left to
    // the caller.
    selectedImageView_ = new ImageView;
    selectedImageView_->setUserInteractionEnabled(false);
    selectedImageView_->setAlpha(0);
    selectedLabelNumber_ = new Label;
    selectedLabelNumber_->setFont(KQFlatSettings::calendarSelectedDayFont());
    selectedLabelNumber_->setTextColor(KQFlatSettings::calendarSelectedDayTitle());
    selectedLabelNumber_->setTextAlignment(Qt::AlignCenter);
    selectedLabelNumber_->setBackgroundColor(Qt::transparent);
    selectedImageView_->addSubview(selectedLabelNumber_);
}

void CalendarDaysView::markButton(Button* button, bool isToday) {
    selectedLabelNumber_->setText(button->currentTitle());
    // The label lies inside the image view and so takes the button's bounds, while the image view
    // takes its frame, which fits only if the button is a direct subview.
    selectedLabelNumber_->setFrame(button->bounds());
    selectedImageView_->setFrame(button->frame());
    selectedImageView_->setAlpha(1);
    selectedImageView_->setImage(Image::named(isToday ? QStringLiteral("yuandan") : QStringLiteral("hui")));
    bringSubviewToFront(selectedImageView_);
}

bool CalendarDaysView::isCurrentMonth(qint64 year, qint64 month) {
    const QDate now = Clock::now().date();
    return year == now.year() && month == now.month();
}

qint64 CalendarDaysView::today() {
    return Clock::now().date().day();
}
