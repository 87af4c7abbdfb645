#include "detail/CustomerDetailHeaderView.h"

#include "detail/TimelineMeasure.h"
#include "kit/style/KQFlatSettings.h"
#include "kit/widgets/CircleHeadView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ShimmeringView.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

constexpr double kStripHeight = 38;
constexpr double kTextWidth = 200;
constexpr double kTextHeight = 20;
constexpr double kLocationAlpha = 0.4;
constexpr double kStripAlpha = 0.1;

const QString kArrow = QStringLiteral("ShadowArrow");

Label* textLabel(const QFont& font, const QColor& color) {
    Label* label = Label::styled(font, color);
    label->setBackgroundColor(Qt::transparent);
    return label;
}

// A small framed badge in the strip.
Label* badgeLabel() {
    Label* label = textLabel(KQFlatSettings::detailBadgeFont(), KQFlatSettings::detailHeaderCaption());
    label->setTextAlignment(Qt::AlignCenter);
    label->setBorderWidth(1);
    label->setBorderColor(KQFlatSettings::detailHeaderCaption());
    label->setCornerRadius(5);
    label->setClipsToBounds(true);
    return label;
}

} // namespace

QString CustomerDetailHeaderView::badgeText(const CustomerDetailEntity& detail) {
    static const QStringList decisive{QStringLiteral("成交"), QStringLiteral("战败"), QStringLiteral("到店")};
    if (decisive.contains(detail.tracestate)) {
        return detail.tracestate;
    }
    return detail.marklevel.isEmpty() ? QStringLiteral("未知") : detail.marklevel;
}

void CustomerDetailHeaderView::alloc_All() {
    backview_ = new ImageView;
    headview_ = new CircleHeadView;
    shimmeringNameView_ = new ShimmeringView;
    name_ = textLabel(KQFlatSettings::detailNameFont(), KQFlatSettings::detailHeaderText());
    shimmeringLocationView_ = new ShimmeringView;
    location_ = textLabel(KQFlatSettings::detailLocationFont(), KQFlatSettings::detailHeaderText());
    location_->setAlpha(kLocationAlpha);
    editBtn_ = new Button;
    // The arrow only points the way: a tap on it is a tap on the header.
    editBtn_->setUserInteractionEnabled(false);
    darkBackView_ = new View;
    marklevel_ = badgeLabel();
    phone_ = textLabel(KQFlatSettings::detailPhoneFont(), KQFlatSettings::detailHeaderCaption());
    event_ = badgeLabel();
    eventTime_ = textLabel(KQFlatSettings::detailPhoneFont(), KQFlatSettings::detailHeaderCaption());
    isTwoLine_ = false;
    auto* tap = new TapGestureRecognizer;
    connect(tap, &GestureRecognizer::action, this, &CustomerDetailHeaderView::headerViewDidTapped);
    addGestureRecognizer(tap);
}

void CustomerDetailHeaderView::addSubview_All() {
    addSubview(backview_);
    addSubview(headview_);
    shimmeringNameView_->setContentView(name_);
    addSubview(shimmeringNameView_);
    shimmeringLocationView_->setContentView(location_);
    addSubview(shimmeringLocationView_);
    addSubview(editBtn_);
    addSubview(darkBackView_);
    addSubview(marklevel_);
    addSubview(phone_);
    addSubview(event_);
    addSubview(eventTime_);
}

void CustomerDetailHeaderView::refreshUI_All() {
    refreshUI_self();
    refreshUI_backview();
    refreshUI_headview();
    refreshUI_pre_name();
    refreshUI_shimeringView();
    refreshUI_name();
    refreshUI_shimeringLocationView();
    refreshUI_location();
    refreshUI_darkBackView();
    refreshUI_marklevel();
    refreshUI_phone();
    refreshUI_event();
    refreshUI_eventTime();
    refreshUI_editBtn();
}

void CustomerDetailHeaderView::headerViewDidTapped() {
    if (CustomerDetailHeaderViewDelegate* delegate = delegate_.get()) {
        delegate->CustomerDetailHeaderViewDidTapped();
    }
}

void CustomerDetailHeaderView::refreshUI_self() {
    setFrame(QRectF(0, 0, TimelineMeasure::screenWidth(), kHeight));
    setBackgroundColor(KQFlatSettings::detailHeaderBackground());
}

void CustomerDetailHeaderView::refreshUI_backview() {
    backview_->setFrame(QRectF(0, 0, TimelineMeasure::screenWidth(), kHeight));
    backview_->setImage(Image::named(QStringLiteral("DetailHeaderBack")));
    backview_->setBackgroundColor(KQFlatSettings::detailHeaderBackdrop());
}

void CustomerDetailHeaderView::refreshUI_headview() {
    headview_->setFrame(QRectF(10, 10, 50, 50));
    headview_->setBackgroundColor(Qt::transparent);
    headview_->setSex(customerDetailData_.sex.value_or(0) != 0 ? 1 : 0);
}

void CustomerDetailHeaderView::refreshUI_pre_name() {
    QString place = customerDetailData_.showmobilelocation();
    if (const qsizetype blank = place.indexOf(QLatin1Char(' ')); blank >= 0) {
        place = place.left(blank);
    }
    const QString shownName = customerDetailData_.deatailShowName();
    const QString combined = QStringLiteral("%1   %2").arg(shownName, place);
    const double width =
        TimelineMeasure::textSize(combined, KQFlatSettings::detailNameFont(), QSizeF(1e6, 1e6)).width();
    isTwoLine_ = width > kTextWidth;
    nameText_ = isTwoLine_ ? shownName : combined;
    locationText_ = isTwoLine_ ? place : QString();
}

void CustomerDetailHeaderView::refreshUI_shimeringView() {
    shimmeringNameView_->setFrame(
        QRectF(headview_->frame().right() + 20, isTwoLine_ ? 20 : 25, kTextWidth, kTextHeight));
    shimmeringNameView_->setBackgroundColor(Qt::transparent);
    shimmeringNameView_->setShimmering(false);
}

void CustomerDetailHeaderView::refreshUI_name() {
    name_->setFrame(QRectF(0, 0, kTextWidth, kTextHeight));
    name_->setText(nameText_);
    name_->setTextAlignment(Qt::AlignLeft);
}

void CustomerDetailHeaderView::refreshUI_shimeringLocationView() {
    shimmeringLocationView_->setFrame(QRectF(headview_->frame().right() + 20,
                                             shimmeringNameView_->frame().bottom(), kTextWidth,
                                             isTwoLine_ ? kTextHeight : 0));
    shimmeringLocationView_->setBackgroundColor(Qt::transparent);
    shimmeringLocationView_->setShimmering(false);
}

void CustomerDetailHeaderView::refreshUI_location() {
    location_->setFrame(QRectF(0, 0, kTextWidth, kTextHeight));
    location_->setText(locationText_);
    location_->setTextAlignment(Qt::AlignLeft);
}

void CustomerDetailHeaderView::refreshUI_darkBackView() {
    darkBackView_->setFrame(QRectF(0, kHeight - kStripHeight, TimelineMeasure::screenWidth(), kStripHeight));
    darkBackView_->setBackgroundColor(KQFlatSettings::detailHeaderStrip());
    darkBackView_->setAlpha(kStripAlpha);
}

void CustomerDetailHeaderView::refreshUI_marklevel() {
    marklevel_->setFrame(QRectF(10, darkBackView_->frame().top() + 10, 30, kTextHeight));
    marklevel_->setText(badgeText(customerDetailData_));
}

void CustomerDetailHeaderView::refreshUI_phone() {
    phone_->setFrame(QRectF(marklevel_->frame().right() + 10, marklevel_->frame().top(), 100, kTextHeight));
    phone_->setText(customerDetailData_.phone.isEmpty() ? QStringLiteral("电话未知")
                                                        : customerDetailData_.phone);
}

void CustomerDetailHeaderView::refreshUI_event() {
    event_->setFrame(QRectF(bounds().width() * 0.5 - 5, marklevel_->frame().top(), 34, kTextHeight));
    event_->setText(eventname_);
    event_->setHidden(eventname_.isEmpty());
}

void CustomerDetailHeaderView::refreshUI_eventTime() {
    eventTime_->setFrame(QRectF(event_->frame().right() + 10, event_->frame().top(), 120, kTextHeight));
    eventTime_->setText(eventtime_);
    eventTime_->setHidden(eventname_.isEmpty());
}

void CustomerDetailHeaderView::refreshUI_editBtn() {
    const Image arrow = Image::named(kArrow);
    editBtn_->setImage(arrow);
    editBtn_->setImage(arrow, Control::Highlighted);
    const QSizeF size = arrow.size();
    // Placed by the picture's height on both axes, as the header always has been.
    editBtn_->setFrame(QRectF(bounds().width() - size.height() - 20,
                              (bounds().height() - kStripHeight - size.height()) * 0.5, size.width(),
                              size.height()));
}
