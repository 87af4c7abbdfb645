/*
 * Keeps one label for the banner's whole life and moves it in and out of the view tree as the
 * network status changes. The constructor places and styles it without a parent, and networkChange
 * attaches it or fades it out and detaches it. While detached it belongs to this object, which is
 * why the destructor checks for a parent.
 */
#include "app/NoNetworkBanner.h"

#include "platform/foundation/Guarded.h"
#include "platform/ui/Animator.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "kit/style/KQFlatSettings.h"

NoNetworkBanner::NoNetworkBanner(NavigationController* stack, QObject* parent)
    : QObject(parent), stack_(stack) {
    // The bar's frame is read once, so a later move of the bar doesn't move the banner. The stack
    // must not be null here.
    const QRectF bar = stack->navigationBar()->frame();
    auto* label = new Label(QRectF(0, bar.bottom(), Screen::width(), kHeight));
    label->setBackgroundColor(KQFlatSettings::bannerBackground());
    label->setText(QStringLiteral("网络已断开，建议切换至wifi环境"));
    label->setFont(KQFlatSettings::bannerFont());
    label->setTextColor(KQFlatSettings::bannerText());
    label->setTextAlignment(Qt::AlignCenter);
    label_ = label;
}

NoNetworkBanner::~NoNetworkBanner() {
    if (label_ && !label_->parentWidget()) {
        delete label_;
    }
}

void NoNetworkBanner::networkChange(int status) {
    Label* label = label_;
    if (!label || !stack_) {
        return;
    }
    if (status == 0) {
        stack_->navigationBar()->superview()->addSubview(label);
        // Starting from 0 makes the fade visible; a repeated status 0 therefore fades in again
        // from the start.
        label->setAlpha(0);
        Animator::animate(kFadeInSeconds, [label] { label->setAlpha(1); });
    } else if (status == 1 || status == 2) {
        Animator::animate(
            kFadeOutSeconds, [label] { label->setAlpha(0); },
            guarded(label, [label](bool finished) {
                // A fade that reports itself unfinished leaves the label attached.
                if (finished)
                    label->removeFromSuperview();
            }));
    }
}
