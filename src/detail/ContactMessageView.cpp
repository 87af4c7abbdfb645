#include "detail/ContactMessageView.h"

#include "data/net/UserInfo.h"
#include "detail/BubbleLabels.h"
#include "detail/TimelineMeasure.h"
#include "detail/YellowNoticeMark.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kRightMargin = 10;
constexpr double kPadWidth = 6;
constexpr double kTallest = 1000;
constexpr double kOneLineNameWidth = 300;
constexpr double kForwardNameWidth = 200;

const QString kMe = QStringLiteral("我");

// Calls, SMS, store visits and the other contacts name at most who made them (group A);
// assignments and forwards name who passed the customer on and to whom (group B).
enum class Group { A, B, None };

Group groupOf(const ContactDetailEntity& entity) {
    switch (entity.type.value_or(0)) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 8:
    case 10:
        return Group::A;
    case 6:
    case 7:
        return Group::B;
    default:
        return Group::None;
    }
}

bool isMe(std::optional<qint64> salesID, std::optional<qint64> curUserID) {
    return salesID && curUserID && *salesID == *curUserID;
}

QSizeF measured(const QString& text, double width, double height) {
    return TimelineMeasure::textSize(text, KQFlatSettings::bubbleLineFont(), QSizeF(width, height));
}

} // namespace

struct ContactMessageView::Layout {
    Group group = Group::None;
    bool oneLine = false;
    QString src, des, action;
    QSizeF time, content, source, target;
    double width = 0; // W, the bubble's
    double height = 0;
};

QString ContactMessageView::contentName(const ContactDetailEntity& entity) {
    switch (entity.type.value_or(0)) {
    case 1:
        return QStringLiteral("电话回复");
    case 2:
        return QStringLiteral("短信回复");
    case 3:
        return QStringLiteral("线下联系");
    case 5:
        return QStringLiteral("集采联系");
    case 6:
        return QStringLiteral("分配给");
    case 7:
        return QStringLiteral("转发给");
    case 8:
        return QStringLiteral("客户已到店");
    case 10:
        return QStringLiteral("其他联系");
    default:
        return QString();
    }
}

QString ContactMessageView::srcName(const ContactDetailEntity& entity, std::optional<qint64> curUserID) {
    switch (entity.type.value_or(0)) {
    case 1:
    case 2:
    case 6:
        return entity.srcSalesName;
    case 7:
        return isMe(entity.srcSalesID, curUserID) ? kMe : entity.srcSalesName;
    case 8:
        return QStringLiteral("购车码验证完成");
    default:
        return QString();
    }
}

QString ContactMessageView::desName(const ContactDetailEntity& entity, std::optional<qint64> curUserID) {
    if (groupOf(entity) != Group::B) {
        return QString();
    }
    return isMe(entity.desSalesID, curUserID) ? kMe : entity.desSalesName;
}

double ContactMessageView::countOneLineWidth(const ContactDetailEntity& entity,
                                             std::optional<qint64> curUserID) {
    const double most = TimelineMeasure::maxWidth();
    const double line = TimelineMeasure::lineHeight13();
    const double T = measured(entity.timeHHmm, most, kTallest).width();
    const double C = measured(contentName(entity), most, kTallest).width();
    const double S1 = measured(srcName(entity, curUserID), kOneLineNameWidth, line).width();
    if (groupOf(entity) != Group::B) {
        return T + S1 + C + 3 * kPadWidth;
    }
    const double D1 = measured(desName(entity, curUserID), kOneLineNameWidth, line).width();
    return T + S1 + C + D1 + 4 * kPadWidth;
}

bool ContactMessageView::isPhoneSMSCarCode_OneLineMode(const ContactDetailEntity& entity,
                                                       std::optional<qint64> curUserID) {
    return countOneLineWidth(entity, curUserID) <= TimelineMeasure::maxWidth();
}

bool ContactMessageView::isDistributeForward_OneLineMode(const ContactDetailEntity& entity,
                                                         std::optional<qint64> curUserID) {
    return countOneLineWidth(entity, curUserID) <= TimelineMeasure::maxWidth();
}

bool ContactMessageView::isOneLineMode(const ContactDetailEntity& entity, std::optional<qint64> curUserID) {
    switch (groupOf(entity)) {
    case Group::A:
        return isPhoneSMSCarCode_OneLineMode(entity, curUserID);
    case Group::B:
        return isDistributeForward_OneLineMode(entity, curUserID);
    case Group::None:
        break;
    }
    return false;
}

double ContactMessageView::maxSrcNameWidth(const ContactDetailEntity& entity,
                                           std::optional<qint64> curUserID) {
    const double screen = TimelineMeasure::screenWidth();
    const double T = measured(entity.timeHHmm, TimelineMeasure::maxWidth(), kTallest).width();
    const double C = measured(contentName(entity), TimelineMeasure::maxWidth(), kTallest).width();
    switch (groupOf(entity)) {
    case Group::A:
        return isPhoneSMSCarCode_OneLineMode(entity, curUserID) ? (screen - 20) - 40 - T - C - 2 * kPadWidth
                                                                : (screen - 20) - T - kPadWidth;
    case Group::B:
        return isDistributeForward_OneLineMode(entity, curUserID) ? kForwardNameWidth
                                                                  : (screen - 20) - T - kPadWidth;
    case Group::None:
        break;
    }
    return 0;
}

double ContactMessageView::maxDesNameWidth(const ContactDetailEntity& entity,
                                           std::optional<qint64> curUserID) {
    if (groupOf(entity) != Group::B) {
        return 0;
    }
    const double C = measured(contentName(entity), TimelineMeasure::maxWidth(), kTallest).width();
    return isDistributeForward_OneLineMode(entity, curUserID)
               ? kForwardNameWidth
               : (TimelineMeasure::screenWidth() - 20) - C - kPadWidth;
}

ContactMessageView::Layout ContactMessageView::countLayout(const ContactDetailEntity& entity,
                                                           std::optional<qint64> curUserID) {
    const double most = TimelineMeasure::maxWidth();
    const double line = TimelineMeasure::lineHeight13();
    Layout layout;
    layout.group = groupOf(entity);
    layout.oneLine = isOneLineMode(entity, curUserID);
    layout.src = srcName(entity, curUserID);
    layout.des = desName(entity, curUserID);
    layout.action = contentName(entity);
    layout.time = measured(entity.timeHHmm, most, kTallest);
    layout.content = measured(layout.action, most, kTallest);
    layout.source = measured(layout.src, maxSrcNameWidth(entity, curUserID), line);
    layout.target = measured(layout.des, maxDesNameWidth(entity, curUserID), line);
    const double T = layout.time.width();
    const double C = layout.content.width();
    const double S = layout.source.width();
    const double D = layout.target.width();

    double raw = 0;
    if (layout.group == Group::A) {
        raw = layout.oneLine ? T + S + C + 2 * kPadWidth : std::max(T + S + kPadWidth, C);
    } else if (layout.group == Group::B) {
        raw = layout.oneLine ? T + S + C + D + 4 * kPadWidth : std::max(T + S + kPadWidth, C + D + kPadWidth);
    }
    layout.width = std::min(raw, most) + 22;
    if (layout.group != Group::None) {
        layout.height = (layout.oneLine ? line : 2 * line) + 10;
    }
    return layout;
}

double ContactMessageView::countHeight(const ContactDetailEntity& entity, std::optional<qint64> curUserID) {
    return countLayout(entity, curUserID).height;
}

double ContactMessageView::countWidth(const ContactDetailEntity& entity, std::optional<qint64> curUserID) {
    return countLayout(entity, curUserID).width;
}

void ContactMessageView::alloc_All() {
    const std::optional<MUserInfo> user = UserInfo::User();
    curUserID_ = user ? user->userId : std::nullopt;
    backButton_ = new Button;
    backButton_->setBackgroundColor(KQFlatSettings::bubbleBackground());
    backButton_->setCornerRadius(5);
    backButton_->setClipsToBounds(true);
    srcname_ = BubbleLabels::make(KQFlatSettings::bubbleLineFont(), KQFlatSettings::bubbleCaption());
    desname_ = BubbleLabels::make(KQFlatSettings::bubbleLineFont(), KQFlatSettings::bubbleCaption());
    time_ = BubbleLabels::make(KQFlatSettings::bubbleLineFont(), KQFlatSettings::bubbleCaption());
    content_ = BubbleLabels::make(KQFlatSettings::bubbleLineFont(), KQFlatSettings::bubbleCaption());
    errorNoticeMark_ = new YellowNoticeMark(this);
    errorNotice_ = errorNoticeMark_->button();
}

void ContactMessageView::addSubview_All() {
    for (Label* label : {srcname_, desname_, time_, content_}) {
        backButton_->addSubview(label);
    }
    addSubview(backButton_);
    addSubview(errorNotice_);
}

void ContactMessageView::refreshUI_All() {
    const Layout layout = countLayout(entity_, curUserID_);
    refreshUI_self(layout);
    refreshUI_backButton(layout);
    refreshUI_labels(layout);
    refreshUI_errorIcon(layout);
}

void ContactMessageView::refreshUI_self(const Layout& layout) {
    setFrame(QRectF(TimelineMeasure::screenWidth() - 45 - layout.width, 5, layout.width + 10, layout.height));
    setBackgroundColor(Qt::transparent);
}

void ContactMessageView::refreshUI_backButton(const Layout& layout) {
    backButton_->setFrame(QRectF(10, 0, layout.width, layout.height));
}

void ContactMessageView::refreshUI_labels(const Layout& layout) {
    if (layout.group == Group::None) {
        return;
    }
    const double W = layout.width;
    constexpr auto place = &BubbleLabels::placeEndingAt;
    content_->setTextAlignment(Qt::AlignLeft);
    if (layout.group == Group::A) {
        desname_->setText(QString());
        desname_->setFrame(QRectF());
        if (layout.oneLine) {
            place(content_, layout.action, layout.content, W - kRightMargin, 5);
            place(srcname_, layout.src, layout.source, content_->frame().left() - kPadWidth, 5);
            place(time_, entity_.timeHHmm, layout.time, srcname_->frame().left() - kPadWidth, 5);
        } else {
            place(srcname_, layout.src, layout.source, W - kPadWidth, 5);
            place(time_, entity_.timeHHmm, layout.time, srcname_->frame().left() - kPadWidth, 5);
            place(content_, layout.action, layout.content, W - kRightMargin + 3, time_->frame().bottom());
            content_->setTextAlignment(Qt::AlignRight);
        }
        return;
    }
    if (layout.oneLine) {
        place(desname_, layout.des, layout.target, W - kPadWidth, 5);
        place(content_, layout.action, layout.content, desname_->frame().left() - kPadWidth, 5);
        place(srcname_, layout.src, layout.source, content_->frame().left() - kPadWidth, 5);
        place(time_, entity_.timeHHmm, layout.time, srcname_->frame().left() - kPadWidth, 5);
    } else {
        place(srcname_, layout.src, layout.source, W - kPadWidth, 5);
        place(time_, entity_.timeHHmm, layout.time, srcname_->frame().left() - kPadWidth, 5);
        place(desname_, layout.des, layout.target, W - kPadWidth, srcname_->frame().bottom());
        place(content_, layout.action, layout.content, desname_->frame().left() - kPadWidth,
              desname_->frame().top());
    }
}

void ContactMessageView::refreshUI_errorIcon(const Layout& layout) {
    errorNoticeMark_->place(layout.group == Group::A && entity_.noUploaded, 0, layout.height);
}
