/*
 * Slides the car picker in and out of the key window and passes the spec chosen in its lists on to
 * the outer delegate. show() puts in the dimming button and then the drawer's view; finishHiding()
 * takes both out, either after the closing animation or directly through the callback given to the
 * window. Two flags keep this to one run: closing_ stops a second slide-out, hidden_ a second
 * report.
 */
#include "deals/BrandSeriesSpecSelectNavigationController.h"

#include "deals/SeriesSelectController.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

BrandSeriesSpecSelectNavigationController::BrandSeriesSpecSelectNavigationController(QObject* parent)
    : BaseNavigationController(nullptr, parent) {}

BrandSeriesSpecSelectNavigationController::BrandSeriesSpecSelectNavigationController(
    BrandSeriesSpecSelectNavigationDelegete* outdelegate, QObject* parent)
    : BrandSeriesSpecSelectNavigationController(parent) {
    setOutdelegate(outdelegate);
}

void BrandSeriesSpecSelectNavigationController::viewDidLoad() {
    BaseNavigationController::viewDidLoad();
    updateCustomerPopGesture(false);
    auto* series = new SeriesSelectController;
    series->setDelegate(this);
    setViewControllers({series});
    setNavigationBarHidden(false);
    navigationBar()->setBarTintColor(KQFlatSettings::carPickerBarTint());
}

void BrandSeriesSpecSelectNavigationController::show() {
    Window* window = Window::keyWindow();
    if (!window) {
        return;
    }
    const double width = Screen::width();
    const double height = Screen::height();
    hideBtn_ = new Button(QRectF(0, 0, width, height));
    hideBtn_->setBackgroundColor(KQFlatSettings::carPickerDim());
    hideBtn_->setAlpha(0);
    connect(hideBtn_, &Control::touchUpInside, this, [this] { pressHideCarSelecter(); });
    // When the window returns to its root (a sign-out), the drawer goes at once without a choice.
    const auto closeAtOnce = guarded(this, [this] { finishHiding(); });
    // Both overlays get the same callback, so a second run for one closing has to do nothing;
    // hidden_ sees to that.
    window->addOverlay(hideBtn_, closeAtOnce);
    // The drawer starts just outside the right edge: on a screen 400 wide it is 300 wide and moves
    // from x = 400 to x = 100.
    view()->setFrame(QRectF(width, 0, kWidthShare * width, height));
    window->addOverlay(view(), closeAtOnce);
    Animator::animate(kShowSeconds, [this, width, height] {
        view()->setFrame(QRectF(width - kWidthShare * width, 0, kWidthShare * width, height));
        hideBtn_->setAlpha(kDimAlpha);
    });
}

// Every way out ends here: the dimmed area, a list's close button and a choice.
void BrandSeriesSpecSelectNavigationController::pressHideCarSelecter() {
    if (closing_) {
        return;
    }
    // Set before the animation starts, so another tap during the 0.2 s slide does not start a
    // second one.
    closing_ = true;
    const double width = Screen::width();
    const double height = Screen::height();
    Animator::animate(
        kHideSeconds,
        [this, width, height] {
            view()->setFrame(QRectF(width, 0, kClosingWidth, height));
            if (hideBtn_) {
                hideBtn_->setAlpha(0);
            }
        },
        guarded(this, [this](bool) { finishHiding(); }));
}

void BrandSeriesSpecSelectNavigationController::finishHiding() {
    if (hidden_) {
        return;
    }
    // Needed on the path without animation: a later pressHideCarSelecter() then returns at once
    // instead of animating a drawer already taken out.
    closing_ = true;
    hidden_ = true;
    if (hideBtn_) {
        hideBtn_->removeFromSuperview();
        hideBtn_->deleteLater();
    }
    if (isViewLoaded()) {
        view()->removeFromSuperview();
    }
    // The report comes last because the receiver may give up the drawer in it, as
    // ClinchDealViewController does with deleteLater().
    if (BrandSeriesSpecSelectNavigationDelegete* receiver = outdelegate()) {
        receiver->hideSeriesSpecSelectNavigation();
    }
}

void BrandSeriesSpecSelectNavigationController::selectedBrandID(qint64 brandId, const QString& brandName,
                                                                qint64 seriesId, const QString& seriesName,
                                                                qint64 specId, const QString& specName) {
    BrandSeriesSpecSelectNavigationDelegete* receiver = outdelegate();
    if (!receiver) {
        return;
    }
    // The choice goes out before the closing starts, so the receiver has it before it hears that
    // the drawer has left.
    receiver->selectedBrandID(brandId, brandName, seriesId, seriesName, specId, specName);
    pressHideCarSelecter();
}

void BrandSeriesSpecSelectNavigationController::pressClose() {
    pressHideCarSelecter();
}
