#include "detail/TemplateTableViewCell.h"

#include "kit/style/KQFlatSettings.h"
#include "platform/ui/Screen.h"
#include "util/StringAdditions.h"

#include <cmath>

namespace {

constexpr double kInset = 10;
constexpr double kTitleTop = 4;
constexpr double kContentTop = 22;
constexpr double kTitleRoom = 35;
constexpr double kMeasureWidth = 300;
constexpr double kTallest = 1000;

double wrappedHeight(const QString& content, double width) {
    return StringAdditions::sizeWithFont(content, KQFlatSettings::templateTextFont(), QSizeF(width, kTallest))
        .height();
}

} // namespace

const QString TemplateTableViewCell::kReuseIdentifier = QStringLiteral("templateTableViewCell");

TemplateTableViewCell::TemplateTableViewCell(const QString& reuseIdentifier)
    : SwipeButtonCell(Style::Default, reuseIdentifier) {
    setSelectionStyle(SelectionStyle::Gray);
    const double width = Screen::width() - 2 * kInset;
    lbTitle_ = new Label(QRectF(kInset, kTitleTop, width, kContentTop - kTitleTop));
    lbTitle_->setFont(KQFlatSettings::templateCaptionFont());
    lbTitle_->setTextColor(KQFlatSettings::templateCaption());
    cellView()->addSubview(lbTitle_);
    lbContent_ = new Label(QRectF(kInset, kContentTop, width, 0));
    lbContent_->setFont(KQFlatSettings::templateTextFont());
    lbContent_->setTextColor(KQFlatSettings::templateText());
    lbContent_->setNumberOfLines(0);
    lbContent_->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    cellView()->addSubview(lbContent_);
    setRightButtons({{QStringLiteral("删除"), KQFlatSettings::leadDeleteButton()}});
}

double TemplateTableViewCell::heightForContent(const QString& content) {
    // Whole points, so that rows stack without gaps or overlaps.
    return std::ceil(wrappedHeight(content, kMeasureWidth)) + kTitleRoom;
}

void TemplateTableViewCell::showTemplate(int number, const QString& content) {
    lbTitle_->setText(QStringLiteral("模板%1").arg(number));
    lbContent_->setText(content);
    const double width = Screen::width() - 2 * kInset;
    lbContent_->setFrame(QRectF(kInset, kContentTop, width, wrappedHeight(content, width) + kInset));
}
