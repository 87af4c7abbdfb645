/*
 * Shows the consent text and unlocks the agree button once it has been scrolled to the end.
 * viewDidLoad lays out the text and both buttons; scrollViewDidScroll then watches the offset and
 * enables sure_. Agreeing stores the consent through a server request: on success the screen pops
 * itself and tells its delegate, while a failure leaves it open. Refusing and the back button both
 * just pop the screen.
 */
#include "detail/ForcastLevelAgreementController.h"

#include "data/net/RKSHttpRequestCustomer.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "util/StringAdditions.h"
#include "kit/widgets/ZRPrompt.h"

#include <limits>

namespace {

constexpr double kInset = 15;
constexpr double kButtonHeight = 44;
constexpr double kButtonGap = 10;
constexpr double kCornerRadius = 5;

} // namespace

ForcastLevelAgreementController::ForcastLevelAgreementController(QObject* parent) : BaseController(parent) {}

QString ForcastLevelAgreementController::agreementText() {
    return QStringLiteral(
        "用户评测使用说明\n\n"
        "1. 用户评测由服务器根据客户在本店的到店、通话、短信和跟进记录，结合同类客户的购车情况自动生成，"
        "包括购车预算、意向车型排名、关注重点和购车周期预测等内容。\n\n"
        "2. 评测结果仅供销售顾问安排跟进时参考，不代表客户的真实意愿，也不构成对客户的任何承诺。"
        "请勿将评测结果告知客户，或作为对客户区别对待的依据。\n\n"
        "3. 评测所用的客户资料属于经销商的经营信息。您只能在本应用内为跟进自己的客户查看评测，"
        "不得截图、转发、导出或以其他方式向第三方提供。\n\n"
        "4. 评测的准确程度取决于记录的完整程度。及时、真实地记录每一次联系和跟进，"
        "能让评测更贴近客户的实际情况。\n\n"
        "5. 评测内容会随客户记录的变化而更新，同一客户在不同时间看到的结果可能不同。\n\n"
        "6. 您同意本说明后，此设置保存在您的账号中，在其他设备上登录时无需再次同意。"
        "如不同意，您仍可正常使用本应用的其他功能。\n\n"
        "请阅读至末尾后点击“同意”。");
}

void ForcastLevelAgreementController::viewDidLoad() {
    BaseController::viewDidLoad();
    navigationItem()->setLeftBarButtonItem(createBackBarButtonItemTarget(this, [this] { pressBack(); }));
    navigationItem()->setTitleView(CommonControl().createTitleViewWithName(QStringLiteral("用户评测")));
    view()->setBackgroundColor(Qt::white);

    const QRectF bounds = view()->bounds();
    // With bounds of 320 x 504, the buttons start at 504 - 15 - 44 = 445 and are (320 - 30 - 10) /
    // 2 = 140 wide; the text area is 445 - 30 = 415 high and ends at 430, 15 above them.
    const double buttonTop = bounds.height() - kInset - kButtonHeight;
    const double buttonWidth = (bounds.width() - 2 * kInset - kButtonGap) / 2;
    textview_ = new ScrollView(QRectF(kInset, kInset, bounds.width() - 2 * kInset, buttonTop - 2 * kInset));
    textview_->setAlwaysBounceVertical(true);
    textview_->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    view()->addSubview(textview_);
    const double textWidth = textview_->frame().width();
    // Measured at the label's own width with no height limit, then rounded up so that the last
    // line is not cut. The result also sets the content size, from which scrollViewDidScroll works
    // out the end of the text.
    const QSizeF size = StringAdditions::sizeWithFont(agreementText(), KQFlatSettings::consentTextFont(),
                                                      QSizeF(textWidth, std::numeric_limits<double>::max()));
    text_ = new Label(QRectF(0, 0, textWidth, std::ceil(size.height())));
    text_->setText(agreementText());
    text_->setFont(KQFlatSettings::consentTextFont());
    text_->setTextColor(KQFlatSettings::consentText());
    text_->setNumberOfLines(0);
    textview_->addSubview(text_);
    textview_->setContentSize(QSizeF(textWidth, text_->frame().height()));
    textview_->setDelegate(this);

    cancel_ = makeButton(QRectF(kInset, buttonTop, buttonWidth, kButtonHeight), QStringLiteral("不同意"),
                         KQFlatSettings::consentCancelTitle());
    connect(cancel_, &Control::touchUpInside, this, [this] { pressBack(); });
    sure_ = makeButton(QRectF(kInset + buttonWidth + kButtonGap, buttonTop, buttonWidth, kButtonHeight),
                       QStringLiteral("同意"), KQFlatSettings::consentOkDisabledTitle());
    sure_->setTitleColor(KQFlatSettings::consentOkDisabledTitle(), Control::Disabled);
    sure_->setEnabled(false);
    connect(sure_, &Control::touchUpInside, this, [this] { pressSure(); });
    // Has to come after sure_ is created, because scrollViewDidScroll uses it if this move is
    // reported.
    textview_->setContentOffset(QPointF(0, 0));
}

Button* ForcastLevelAgreementController::makeButton(const QRectF& frame, const QString& title, const QColor& color) {
    auto* button = new Button(frame);
    button->setTitle(title);
    button->setTitleColor(color);
    button->titleLabel()->setFont(KQFlatSettings::consentButtonFont());
    button->setBorderWidth(1);
    button->setBorderColor(KQFlatSettings::customerFormBorder());
    button->setCornerRadius(kCornerRadius);
    button->setClipsToBounds(true);
    button->setAutoresizingMask(View::FlexibleTopMargin);
    view()->addSubview(button);
    return button;
}

void ForcastLevelAgreementController::scrollViewDidScroll(ScrollView* scrollView) {
    // The offset at which the last line is in view: 900 points of text in a 415-point frame end at
    // 485. Text shorter than the frame gives a negative end, so it needs no real scrolling.
    // hadEnabel_ makes the unlocking one-way: scrolling back up does not lock the button again.
    const double end = scrollView->contentSize().height() - scrollView->frame().height();
    if (!hadEnabel_ && scrollView->contentOffset().y() + kEndSlack >= end) {
        hadEnabel_ = true;
        sure_->setEnabled(true);
        sure_->setTitleColor(KQFlatSettings::consentOkTitle());
    }
}

void ForcastLevelAgreementController::pressBack() {
    if (NavigationController* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
    }
}

void ForcastLevelAgreementController::pressSure() {
    // Stays up until one of the two callbacks hides it, so both must do so.
    ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::WaitingTextOnly, QStringLiteral("提交中..."));
    RKSHttpRequestCustomer::setAppConf(
        guarded(this,
                [this](const QString&) {
                    ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingTextOnly);
                    // A weak pointer, so that the animation block does nothing if the controller
                    // is gone when it runs.
                    const QPointer<ForcastLevelAgreementController> self(this);
                    Animator::animate(
                        kHandOverSeconds,
                        [self] {
                            if (self && self->navigationController()) {
                                self->navigationController()->popViewControllerAnimated(false);
                            }
                        },
                        [delegate = delegate_](bool) {
                            // Works on a captured copy of the weak delegate and not on this, since
                            // the pop may have destroyed the controller by now. The flag is
                            // ignored, so the delegate hears of the consent even if the animation
                            // was cut short.
                            if (ForcastLevelAgreementProtocol* listener = delegate.get()) {
                                listener->hadAgreement();
                            }
                        });
                }),
        guarded(this, [](const QString&) {
            // The screen stays open with sure_ still enabled, so the salesperson can try again.
            ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingTextOnly);
        }));
}
