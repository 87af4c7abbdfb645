/*
 * Lays out and fills the row of one waiting record. The constructor places the labels once;
 * showContact and showNote then map their different records onto the same showTexts, so both kinds
 * of row look alike.
 */
#include "data/ui/NoUploadCell.h"

#include "customers/LevelTransformHelper.h"
#include "data/store/ContactInfoData.h"
#include "detail/TraceDetailEntity.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "kit/style/KQFlatSettings.h"
#include "util/Utility_Time.h"

namespace {

constexpr double kMargin = 10;
constexpr double kLineHeight = 16;
constexpr double kFirstLine = 6;
constexpr double kLineStep = 17;
constexpr double kFirstColumnWidth = 145;

double lineTop(int line) { return kFirstLine + line * kLineStep; }

} // namespace

NoUploadCell::NoUploadCell() {
    setBackgroundColor(KQFlatSettings::disabledCellBackground());
    contentView()->setBackgroundColor(KQFlatSettings::disabledCellBackground());
    const double screenWidth = Screen::bounds().width();
    const double width = screenWidth - 2 * kMargin;
    // The second column starts at 10 + 145 + 10 = 165 and ends at the right margin; a 320-point
    // screen leaves it 320 - 10 - 165 = 145 points, as wide as the first.
    const double secondColumn = kMargin + kFirstColumnWidth + 10;
    const double secondColumnWidth = screenWidth - kMargin - secondColumn;
    const QFont bold = KQFlatSettings::disabledCellNameFont();
    const QFont small = KQFlatSettings::disabledCellTextFont();
    name_ = addLabel(QRectF(kMargin, lineTop(0), kFirstColumnWidth, kLineHeight), bold);
    phone_ = addLabel(QRectF(secondColumn, lineTop(0), secondColumnWidth, kLineHeight),
                      KQFlatSettings::disabledCellPhoneFont());
    sid_ = addLabel(QRectF(kMargin, lineTop(1), kFirstColumnWidth, kLineHeight), small);
    cid_ = addLabel(QRectF(secondColumn, lineTop(1), secondColumnWidth, kLineHeight), small);
    time_ = addLabel(QRectF(kMargin, lineTop(2), width, kLineHeight), small);
    content_ = addLabel(QRectF(kMargin, lineTop(3), width, kLineHeight), small);
}

Label* NoUploadCell::addLabel(const QRectF& frame, const QFont& font) {
    auto* label = new Label(frame);
    label->setFont(font);
    label->setTextColor(KQFlatSettings::disabledCellText());
    contentView()->addSubview(label);
    return label;
}

void NoUploadCell::showContact(const ContactInfoData& record) {
    // A record that holds no contact type is shown with the text the helper gives for 0.
    const auto type = static_cast<unsigned int>(record.contacttype.value_or(0));
    showTexts(record.name, record.sid, record.cid, record.phone, record.time,
              LevelTransformHelper::transformContactTypeToString(type));
}

void NoUploadCell::showNote(const TraceDetailEntity& note) {
    showTexts(note.customerName, note.salesID, note.customerID, note.phone, note.time, note.content);
}

void NoUploadCell::showTexts(const QString& name, qint64 sid, qint64 cid, const QString& phone, qint64 time,
                             const QString& content) {
    // Each label is set even when its value is empty, leaving just the prefix, so no text of an
    // earlier record stays when the cell is filled again.
    name_->setText(QStringLiteral("姓名:%1").arg(name));
    sid_->setText(QStringLiteral("sid:%1").arg(sid));
    cid_->setText(QStringLiteral("cid:%1").arg(cid));
    phone_->setText(QStringLiteral("电话:%1").arg(phone));
    time_->setText(QStringLiteral("时间:%1").arg(Utility_Time::getyyyy_MM_dd_HH_mm_ss(double(time))));
    content_->setText(QStringLiteral("内容:%1").arg(content));
}
