#include "account/SystemNoticeViewController.h"

#include "account/AccountFlowForm.h"
#include "account/SystemNoticeDataEntity.h"
#include "data/net/RKSHttpRequestSettings.h"
#include "data/net/UserInfo.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/foundation/Guarded.h"
#include "platform/services/WebView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "util/Utility_Time.h"

namespace {

constexpr double kTitleTop = 20;
constexpr double kTimeTop = 52;
constexpr double kLineHeight = 15;
constexpr double kInset = 10;
constexpr double kBodyTop = 80;
// The body ends this far above the foot of the window.
constexpr double kBodyFoot = 140;

} // namespace

SystemNoticeViewController::SystemNoticeViewController(qint64 aid, QObject* parent)
    : BaseController(parent), aid_(aid) {}

void SystemNoticeViewController::viewDidLoad() {
    BaseController::viewDidLoad();
    initNavigationBarButtonItem();
    view()->setBackgroundColor(Qt::white);
    RKSHttpRequestSettings::getSystemNoticeDetailWithSid(
        UserInfo::signedInUserId(), aid_,
        guarded(this,
                [this](const std::optional<SystemNoticeDataEntity>& notice) {
                    // A notice the server no longer has shows as an empty page.
                    show(notice.value_or(SystemNoticeDataEntity()));
                }),
        guarded(this, [](const QString& message) { AccountFlowForm::prompt(message, kPromptSeconds); }));
}

View* SystemNoticeViewController::createTitleView() {
    return CommonControl().createTitleViewWithName(QStringLiteral("系统公告"));
}

BarButtonItem* SystemNoticeViewController::createLeftButton() {
    return createBackBarButtonItemTarget(this, [this] {
        if (NavigationController* stack = navigationController()) {
            stack->popViewControllerAnimated(true);
        }
    });
}

void SystemNoticeViewController::show(const SystemNoticeDataEntity& notice) {
    const double width = Screen::width();
    titleLabel_ = new Label(QRectF(0, kTitleTop, width, kLineHeight + 6));
    titleLabel_->setTextAlignment(Qt::AlignCenter);
    titleLabel_->setFont(KQFlatSettings::noticeDetailTitleFont());
    titleLabel_->setTextColor(KQFlatSettings::noticeDetailTitle());
    titleLabel_->setText(notice.title);
    view()->addSubview(titleLabel_);

    timeLabel_ = new Label(QRectF(kInset, kTimeTop, width - 2 * kInset, kLineHeight));
    timeLabel_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    timeLabel_->setFont(KQFlatSettings::noticeDetailTimeFont());
    timeLabel_->setTextColor(KQFlatSettings::noticeDetailTime());
    timeLabel_->setText(Utility_Time::timeToString(notice.secondsText().toLongLong()));
    view()->addSubview(timeLabel_);

    webView_ = new WebView(QRectF(kInset, kBodyTop, width - kInset, Screen::height() - kBodyFoot));
    webView_->loadHTMLString(notice.url);
    view()->addSubview(webView_);
}
