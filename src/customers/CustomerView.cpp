/*
 * Lays out a customer card by running one refresh step per part over the entry held in data_.
 * alloc_All creates the parts and addSubview_All nests them, and both must have run before
 * refreshUI_All, which uses the part pointers unchecked. Except for the head, the parts sit in the
 * coordinates of backView_. Text is set before a label is measured, and later steps read frames
 * left by earlier ones: name, then level, then state on the top row, and province before wished
 * car before notes below it.
 */
#include "customers/CustomerView.h"

#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/CircleHeadView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "util/Utility_Time.h"

#include <QFontMetricsF>

namespace {

// Measures the text the label holds now, in its own font, so callers set the text first.
double textWidth(const Label* label) {
    return QFontMetricsF(label->font()).horizontalAdvance(label->text());
}

Label* makeLabel(const QFont& font, const QColor& color) {
    Label* label = Label::styled(font, color);
    label->setBackgroundColor(Qt::transparent);
    return label;
}

} // namespace

CustomerView::CustomerView(double width, double rightInset) : width_(width), rightInset_(rightInset) {}

// The comparison is exact. Any other text, the empty one and "跟进中" included, gives a default
// QColor, whose isValid() is false; refreshState hides the badge on that.
QColor CustomerView::stateBadgeColor(const QString& tracestate) {
    if (tracestate == QStringLiteral("战败")) {
        return KQFlatSettings::cardStateDefeat();
    }
    if (tracestate == QStringLiteral("成交")) {
        return KQFlatSettings::cardStateDeal();
    }
    if (tracestate == QStringLiteral("到店")) {
        return KQFlatSettings::cardStateVisit();
    }
    return {};
}

void CustomerView::alloc_All() {
    backView_ = new ImageView;
    headView_ = new CircleHeadView;
    name_ = makeLabel(KQFlatSettings::cardNameFont(), KQFlatSettings::cardName());
    level_ = makeLabel(KQFlatSettings::cardBadgeFont(), KQFlatSettings::cardBadgeText());
    state_ = makeLabel(KQFlatSettings::cardBadgeFont(), KQFlatSettings::cardBadgeText());
    time_ = makeLabel(KQFlatSettings::cardTimeFont(), KQFlatSettings::cardTime());
    line_ = new Label;
    eventLabel_ = new ImageView(Image::named(QStringLiteral("Event")));
    province_ = makeLabel(KQFlatSettings::cardProvinceFont(), KQFlatSettings::cardProvince());
    wishCar_ = makeLabel(KQFlatSettings::cardWishCarFont(), KQFlatSettings::cardWishCar());
    lastNotes_ = makeLabel(KQFlatSettings::cardNotesFont(), KQFlatSettings::cardNotes());
}

void CustomerView::addSubview_All() {
    addSubview(backView_);
    addSubview(headView_);
    // The casts give the braced list a single element type; a range-for cannot deduce one from
    // mixed Label and ImageView pointers.
    for (View* part :
         {static_cast<View*>(name_), static_cast<View*>(level_), static_cast<View*>(state_),
          static_cast<View*>(time_), static_cast<View*>(line_), static_cast<View*>(eventLabel_),
          static_cast<View*>(province_), static_cast<View*>(wishCar_), static_cast<View*>(lastNotes_)}) {
        backView_->addSubview(part);
    }
}

void CustomerView::refreshUI_All() {
    refreshCard();
    refreshHead();
    refreshName();
    refreshLevel();
    refreshState();
    refreshTime();
    line_->setFrame(QRectF(25, 46, backWidth() - 30, 1));
    line_->setBackgroundColor(KQFlatSettings::cardLine());
    refreshEvent();
    refreshProvince();
    refreshWishCar();
    refreshLastNotes();
}

void CustomerView::refreshCard() {
    // Keeps the position the owner gave the card and resets only its size.
    setFrame(QRectF(frame().topLeft(), QSizeF(width_, kHeight)));
    // The head starts at y -2, above the card's top edge, and would be cut off if the card
    // clipped.
    setClipsToBounds(false);
    backView_->setFrame(QRectF(10, 1, backWidth(), kBackHeight));
    backView_->setImage(Image::named(QStringLiteral("PendingBackGround")));
    backView_->setBackgroundColor(Qt::transparent);
}

void CustomerView::refreshHead() {
    headView_->setFrame(QRectF(7, -2, 50, 50));
    headView_->setBackgroundColor(Qt::transparent);
    // Any non-zero code is passed on as 1, so the head view only gets 0 or 1.
    headView_->setSex(data_.sex != 0 ? 1 : 0);
}

void CustomerView::refreshName() {
    name_->setText(data_.showName());
    // A long name is cut at 75 wide, which bounds where the badges after it begin: the level badge
    // starts at 140 at the latest.
    name_->setFrame(QRectF(60, 0, std::min(kNameMaxWidth, textWidth(name_)), 45));
}

void CustomerView::refreshLevel() {
    level_->setText(data_.showLevel());
    level_->setTextAlignment(Qt::AlignCenter);
    level_->setBackgroundColor(KQFlatSettings::cardLevelBadge());
    level_->setCornerRadius(2);
    level_->setClipsToBounds(true);
    level_->setFrame(QRectF(name_->frame().right() + 5, 15, 28, 15));
}

void CustomerView::refreshState() {
    state_->setText(data_.tracestate);
    state_->setTextAlignment(Qt::AlignCenter);
    const double x = level_->frame().right() + 5;
    // The badge gives up width when it would come closer than kBadgeRoom to the right edge. With a
    // back width of 220, x 173 and width 27, the room is 20, so the width drops by 10 to 17 and
    // the badge ends at 190, 30 short of the edge.
    double width = textWidth(state_) + 3;
    const double room = backWidth() - x - width;
    if (room < kBadgeRoom) {
        width -= kBadgeRoom - room;
    }
    // On a very narrow card the shortage can exceed the badge's width, so the result is held at
    // zero.
    state_->setFrame(QRectF(x, 15, std::max(0.0, width), 15));
    const QColor badge = stateBadgeColor(data_.tracestate);
    // Set on every refresh in both directions, since a reused card may have shown a badge for its
    // previous entry.
    state_->setHidden(!badge.isValid());
    if (badge.isValid()) {
        state_->setBackgroundColor(badge);
        state_->setBorderColor(badge);
        state_->setBorderWidth(1);
        state_->setCornerRadius(2);
        state_->setClipsToBounds(true);
    }
}

void CustomerView::refreshTime() {
    time_->setText(Utility_Time::getTime(data_.contacttime));
    const double width = textWidth(time_);
    // Right-aligned by its measured width, ending 5 before the card picture's edge.
    time_->setFrame(QRectF(backWidth() - width - 5, 0, width, 45));
}

void CustomerView::refreshEvent() {
    const bool shown = data_.hadEventLabel != 0;
    eventLabel_->setHidden(!shown);
    if (shown) {
        const QSizeF size = eventLabel_->image().size();
        eventLabel_->setFrame(QRectF(QPointF(15, 60), size));
        eventRight_ = eventLabel_->frame().right();
    }
}

void CustomerView::refreshProvince() {
    province_->setText(data_.mobilelocation);
    const double width = textWidth(province_);
    province_->setFrame(QRectF(backWidth() - width - 8, 44, width, 45));
}

void CustomerView::refreshWishCar() {
    wishCar_->setText(data_.specname.isEmpty() ? QStringLiteral("意向车型未知") : data_.specname);
    // Takes what the mark and the province leave over. With a back width of 300, a province 48
    // wide and eventRight_ at 0, it is 187 wide and ends at 230, while the province starts at 244.
    wishCar_->setFrame(QRectF(43, 52, backWidth() - eventRight_ - province_->frame().width() - 65, 30));
}

void CustomerView::refreshLastNotes() {
    lastNotes_->setText(data_.lasttracerecord);
    lastNotes_->setFrame(QRectF(44, wishCar_->frame().bottom(), backWidth() - 59, 24));
}
