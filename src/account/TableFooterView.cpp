#include "account/TableFooterView.h"

#include "data/net/NetNotifications.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "util/ReportManager.h"

namespace {

constexpr double kInset = 15;
constexpr double kButtonTop = 20;
constexpr double kButtonHeight = 40;

} // namespace

TableFooterView::TableFooterView(double width)
    : View(QRectF(0, 0, width, kHeight)), exitButton_(new Button), topLine_(new View) {
    setBackgroundColor(KQFlatSettings::userCenterBackground());
    topLine_->setBackgroundColor(KQFlatSettings::userCenterLine());
    exitButton_->setBackgroundImage(Image::filled(KQFlatSettings::userCenterExitButton()));
    exitButton_->setTitleColor(KQFlatSettings::userCenterExitTitle());
    exitButton_->titleLabel()->setFont(KQFlatSettings::userCenterExitFont());
    exitButton_->setTitle(QStringLiteral("退出登录"));
    exitButton_->setCornerRadius(3);
    exitButton_->setClipsToBounds(true);
    addSubview(topLine_);
    addSubview(exitButton_);
    connect(exitButton_, &Control::touchUpInside, this, &TableFooterView::logout);
}

void TableFooterView::logout() {
    NotificationCenter::defaultCenter().post(kLogoutNotification);
    ReportManager::r_clickMorePage_LogOut();
}

void TableFooterView::layoutSubviews() {
    const double width = bounds().width();
    topLine_->setFrame(QRectF(0, 0, width, 0.5));
    exitButton_->setFrame(QRectF(kInset, kButtonTop, width - 2 * kInset, kButtonHeight));
}
