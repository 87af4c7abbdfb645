/*
 * Draws a follow-up note as a bubble, with a line of short labels above the note's text. The
 * static size functions need only the entity, and the layout uses the same measuring helpers, so
 * the measured size and the drawn labels agree. The first line is laid out from the right edge
 * leftwards, each label ending where its right neighbour begins.
 */
#include "detail/TraceMessageView.h"

#include "detail/BubbleLabels.h"
#include "detail/TimelineMeasure.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "kit/style/KQFlatSettings.h"

namespace {

constexpr double kRightMargin = 10;
constexpr double kPadWidth = 6;
// A height limit for measuring only: text that would go beyond it is left out of the measured
// size.
constexpr double kTallest = 1000;
constexpr double kNameWidth = 80;
constexpr int kMostLines = 100;

const QString kCaption = QStringLiteral("跟进记录");

QSizeF firstLine(const QString& text) {
    return TimelineMeasure::textSize(text, KQFlatSettings::bubbleLineFont(),
                                     QSizeF(TimelineMeasure::maxWidth(), kTallest));
}

// The salesperson's name: a name longer than fits is cut.
QSizeF nameSize(const TraceDetailEntity& entity) {
    // The box is one line high, so only the part of the name that fits in the first line counts.
    // An empty name is 0 wide but still one line high.
    return TimelineMeasure::textSize(entity.name, KQFlatSettings::bubbleLineFont(),
                                     QSizeF(kNameWidth, TimelineMeasure::lineHeight13()));
}

QSizeF noteSize(const TraceDetailEntity& entity) {
    return TimelineMeasure::textSize(entity.content, KQFlatSettings::bubbleTextFont(),
                                     QSizeF(TimelineMeasure::maxWidth(), kTallest));
}

Label* firstLineLabel() {
    return BubbleLabels::make(KQFlatSettings::bubbleLineFont(), KQFlatSettings::bubbleCaption());
}

} // namespace

QSizeF TraceMessageView::countSize(const TraceDetailEntity& entity) {
    const QSizeF note = noteSize(entity);
    // Five texts with four gaps: widths of 40, 50, 52, 30 and 30 add up to 202, and 4 * 6 makes
    // 226. With a note 180 wide the bubble becomes 226 + 20 = 246.
    const double line = firstLine(entity.timeHHmm()).width() + nameSize(entity).width() +
                        firstLine(kCaption).width() + firstLine(entity.marklevel).width() +
                        firstLine(entity.tracestate).width() + 4 * kPadWidth;
    // Only the first line needs the cap, as the note was already measured within maxWidth(). The
    // 20 covers 10 on each side; the 16 holds the 5 above the first line, the 3 between it and the
    // note, and 8 below.
    return QSizeF(std::max(std::min(line, TimelineMeasure::maxWidth()), note.width()) + 20,
                  TimelineMeasure::lineHeight13() + note.height() + 16);
}

double TraceMessageView::countHeight(const TraceDetailEntity& entity) {
    return countSize(entity).height();
}

double TraceMessageView::countWidth(const TraceDetailEntity& entity) {
    return countSize(entity).width();
}

void TraceMessageView::alloc_All() {
    allocBubble();
    state_ = firstLineLabel();
    state_->setTextAlignment(Qt::AlignCenter);
    marklevel_ = firstLineLabel();
    marklevel_->setTextAlignment(Qt::AlignCenter);
    label_ = firstLineLabel();
    salename_ = firstLineLabel();
    time_ = firstLineLabel();
    content_ = BubbleLabels::make(KQFlatSettings::bubbleTextFont(), KQFlatSettings::traceNoteText());
    content_->setNumberOfLines(kMostLines);
}

void TraceMessageView::addSubview_All() {
    addBubbleSubviews({state_, marklevel_, label_, salename_, time_, content_});
}

// The order matters: the bubble's size comes first because the labels use bounds(), then state,
// level, caption, name and time, each reading the frame placed just before it. The note's text
// needs the name's frame.
void TraceMessageView::refreshUI_All() {
    refreshUI_self();
    refreshUI_backButton();
    refreshUI_state();
    refreshUI_marklevel();
    refreshUI_label();
    refreshUI_salename();
    refreshUI_time();
    refreshUI_content();
    refreshUI_errorIcon();
}

void TraceMessageView::refreshUI_self() {
    const QSizeF size = countSize(entity_);
    // Notes the signed-in user may edit get their own bubble colour.
    placeBubble(size, entity_.canEdit ? KQFlatSettings::ownTraceBubble() : KQFlatSettings::bubbleBackground());
}

// Copies the view's bounds and colour, so it has to follow refreshUI_self.
void TraceMessageView::refreshUI_backButton() {
    backButton_->setFrame(bounds());
    backButton_->setBackgroundColor(backgroundColor());
}

// This label anchors the whole first line: its right end stays 10 from the bubble's edge and its
// top at 5, which the others take over through marklevel_.
void TraceMessageView::refreshUI_state() {
    const QSizeF size = firstLine(entity_.tracestate);
    BubbleLabels::placeEndingAt(state_, entity_.tracestate, size, bounds().width() - kRightMargin, 5);
}

void TraceMessageView::refreshUI_marklevel() {
    BubbleLabels::placeEndingAt(marklevel_, entity_.marklevel, firstLine(entity_.marklevel),
                                state_->frame().left() - kPadWidth, 5);
}

void TraceMessageView::refreshUI_label() {
    BubbleLabels::placeEndingAt(label_, kCaption, firstLine(kCaption), marklevel_->frame().left() - kPadWidth,
                                marklevel_->frame().top());
}

void TraceMessageView::refreshUI_salename() {
    BubbleLabels::placeEndingAt(salename_, entity_.name, nameSize(entity_),
                                label_->frame().left() - kPadWidth, marklevel_->frame().top());
}

void TraceMessageView::refreshUI_time() {
    const QString text = entity_.timeHHmm();
    BubbleLabels::placeEndingAt(time_, text, firstLine(text), salename_->frame().left() - kPadWidth,
                                marklevel_->frame().top());
}

void TraceMessageView::refreshUI_content() {
    const QSizeF size = noteSize(entity_);
    content_->setText(entity_.content);
    // The text block is set against the right margin: in a bubble 246 wide, a note 180 wide starts
    // at 246 - 180 - 10 = 56.
    content_->setFrame(QRectF(
        QPointF(bounds().width() - size.width() - kRightMargin, salename_->frame().bottom() + 3), size));
}

void TraceMessageView::refreshUI_errorIcon() {
    placeErrorMark(entity_.noUploaded);
}
