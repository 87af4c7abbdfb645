/*
 * Shows a day's text in one centred label that fills the view; the label exists only after
 * alloc_All, so that has to run before the other steps.
 */
#include "detail/TimeMessageView.h"

#include "detail/TimelineMeasure.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Label.h"

void TimeMessageView::alloc_All() {
    dateLabel_ = new Label;
    dateLabel_->setBackgroundColor(Qt::transparent);
    dateLabel_->setTextAlignment(Qt::AlignCenter);
    dateLabel_->setFont(KQFlatSettings::dateLineFont());
    dateLabel_->setTextColor(KQFlatSettings::dateLineText());
}

void TimeMessageView::addSubview_All() {
    addSubview(dateLabel_);
}

// The view's own frame comes first, because the label takes its frame from bounds().
void TimeMessageView::refreshUI_All() {
    refreshUI_self();
    refreshUI_dateLabel();
}

void TimeMessageView::refreshUI_self() {
    setFrame(QRectF(0, 0, TimelineMeasure::screenWidth() - 20, countHeight()));
    setBackgroundColor(Qt::transparent);
}

void TimeMessageView::refreshUI_dateLabel() {
    dateLabel_->setText(entity_.timeString);
    dateLabel_->setFrame(bounds());
}
