#include "customers/PendingMessageView.h"

#include "customers/PendingMessage.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/CircleHeadView.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "util/Utility_Time.h"

#include <optional>

namespace {

constexpr double kBackLeft = 10;
constexpr double kBackTop = 1;
constexpr double kLineHeight = 45;
constexpr double kBadgeTop = 15;
constexpr double kBadgeHeight = 15;
constexpr double kBadgeGap = 5;
constexpr double kLevelWidth = 28;
constexpr double kCornerRadius = 2;

double textWidth(const Label* label) {
    return Font::lineSize(label->font(), label->text()).width();
}

Label* makeLabel(const QFont& font, const QColor& color) {
    Label* label = Label::styled(font, color);
    label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setBackgroundColor(Qt::transparent);
    return label;
}

// The badge colour of the follow-up states that show one; nothing for the others.
std::optional<QColor> stateColor(const QString& state) {
    if (state == QStringLiteral("战败")) {
        return KQFlatSettings::leadStateDefeated();
    }
    if (state == QStringLiteral("成交")) {
        return KQFlatSettings::leadStateDeal();
    }
    if (state == QStringLiteral("到店")) {
        return KQFlatSettings::leadStateVisit();
    }
    return std::nullopt;
}

} // namespace

PendingMessageView::PendingMessageView(const QRectF& frame) : BaseView(frame) {}

double PendingMessageView::backWidth() const {
    return Screen::width() - 2 * kBackLeft;
}

void PendingMessageView::alloc_All() {
    backView_ = new ImageView;
    headView_ = new CircleHeadView;
    imageNew_ = new ImageView;
    name_ = makeLabel(KQFlatSettings::leadCardNameFont(), KQFlatSettings::leadCardName());
    level_ = makeLabel(KQFlatSettings::leadCardBadgeFont(), Qt::white);
    state_ = makeLabel(KQFlatSettings::leadCardBadgeFont(), Qt::white);
    time_ = makeLabel(KQFlatSettings::leadCardTimeFont(), KQFlatSettings::leadCardTime());
    line_ = new View;
    eventLabel_ = new ImageView;
    wishCar_ = makeLabel(KQFlatSettings::leadCardCarFont(), KQFlatSettings::leadCardCar());
    province_ = makeLabel(KQFlatSettings::leadCardPlaceFont(), KQFlatSettings::leadCardPlace());
    lastNotes_ = makeLabel(KQFlatSettings::leadCardNoteFont(), KQFlatSettings::leadCardNote());
}

void PendingMessageView::addSubview_All() {
    addSubview(backView_);
    addSubview(headView_);
    for (View* part :
         {static_cast<View*>(name_), static_cast<View*>(level_), static_cast<View*>(state_),
          static_cast<View*>(time_), line_, static_cast<View*>(eventLabel_), static_cast<View*>(wishCar_),
          static_cast<View*>(province_), static_cast<View*>(lastNotes_)}) {
        backView_->addSubview(part);
    }
    // Last, so that the badge lies over the back view's corner.
    addSubview(imageNew_);
}

void PendingMessageView::refreshUI_All() {
    refreshUI_Self();
    refreshUI_BackView();
    refreshUI_HeadView();
    refreshUI_Name();
    refreshUI_Level();
    refreshUI_State();
    refreshUI_Time();
    refreshUI_Line();
    refreshUI_EventLabel();
    refreshUI_Province();
    refreshUI_WishCar();
    refreshUI_LastNotes();
    refreshUI_ImageNew();
}

void PendingMessageView::refreshUI_Self() {
    // The head picture reaches above the card's top edge.
    setFrame(QRectF(0, 0, Screen::width(), PendingMessage::getCellHeight()));
    setClipsToBounds(false);
}

void PendingMessageView::refreshUI_BackView() {
    backView_->setFrame(QRectF(kBackLeft, kBackTop, backWidth(), PendingMessage::getCellBackViewHeight()));
    backView_->setImage(Image::named(QStringLiteral("PendingBackGround")));
    backView_->setBackgroundColor(Qt::transparent);
}

void PendingMessageView::refreshUI_HeadView() {
    headView_->setFrame(QRectF(7, -2, 50, 50));
    headView_->setBackgroundColor(Qt::transparent);
    headView_->setSex(data_.sex != 0 ? 1 : 0);
    headView_->update();
}

void PendingMessageView::refreshUI_Name() {
    name_->setText(data_.showName());
    name_->setFrame(QRectF(60, 0, std::min(textWidth(name_), kNameMaxWidth), kLineHeight));
}

void PendingMessageView::refreshUI_Level() {
    level_->setText(data_.showLevel());
    level_->setTextAlignment(Qt::AlignCenter);
    level_->setBackgroundColor(KQFlatSettings::leadCardLevel());
    level_->setCornerRadius(kCornerRadius);
    level_->setClipsToBounds(true);
    level_->setFrame(QRectF(name_->frame().right() + kBadgeGap, kBadgeTop, kLevelWidth, kBadgeHeight));
}

void PendingMessageView::refreshUI_State() {
    state_->setText(data_.tracestate);
    state_->setTextAlignment(Qt::AlignCenter);
    const double x = level_->frame().right() + kBadgeGap;
    double width = textWidth(state_) + 3;
    const double room = backWidth() - x - width;
    if (room < kStateRightMargin) {
        width -= kStateRightMargin - room;
    }
    state_->setFrame(QRectF(x, kBadgeTop, width, kBadgeHeight));
    const std::optional<QColor> color = stateColor(data_.tracestate);
    state_->setHidden(!color);
    if (color) {
        state_->setBackgroundColor(*color);
        state_->setTextColor(Qt::white);
        state_->setBorderWidth(1);
        state_->setBorderColor(*color);
        state_->setCornerRadius(kCornerRadius);
        state_->setClipsToBounds(true);
    }
}

void PendingMessageView::refreshUI_Time() {
    time_->setText(Utility_Time::getTime(data_.handletime()));
    const double width = textWidth(time_);
    time_->setFrame(QRectF(backWidth() - width - 5, 0, width, kLineHeight));
}

void PendingMessageView::refreshUI_Line() {
    line_->setFrame(QRectF(25, 46, backWidth() - 30, 1));
    line_->setBackgroundColor(KQFlatSettings::leadCardLine());
}

void PendingMessageView::refreshUI_EventLabel() {
    // Hidden, the mark keeps its last place: the wished car is laid out from it.
    const Image image = Image::named(QStringLiteral("Event"));
    eventLabel_->setImage(image);
    eventLabel_->setBackgroundColor(Qt::transparent);
    eventLabel_->setHidden(!data_.hasEventLabel);
    if (data_.hasEventLabel) {
        eventLabel_->setFrame(QRectF(QPointF(15, 60), image.size()));
    }
}

void PendingMessageView::refreshUI_Province() {
    province_->setText(data_.mobilelocation);
    const double width = textWidth(province_);
    province_->setFrame(QRectF(backWidth() - width - 8, 44, width, kLineHeight));
}

void PendingMessageView::refreshUI_WishCar() {
    wishCar_->setText(data_.specname.isEmpty() ? QStringLiteral("意向车型未知") : data_.specname);
    const double width = backWidth() - eventLabel_->frame().right() - province_->frame().width() - 65;
    wishCar_->setFrame(QRectF(43, 52, width, 30));
}

void PendingMessageView::refreshUI_LastNotes() {
    lastNotes_->setText(data_.lasttracerecord);
    lastNotes_->setFrame(QRectF(44, wishCar_->frame().bottom(), backWidth() - 59, 24));
}

void PendingMessageView::refreshUI_ImageNew() {
    const Image image = Image::named(QStringLiteral("NewLetter"));
    imageNew_->setImage(image);
    imageNew_->setFrame(QRectF(QPointF(kBackLeft, 0), image.size()));
    imageNew_->setHidden(data_.isnewclient == 0);
}
