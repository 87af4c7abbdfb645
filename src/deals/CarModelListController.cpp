/*
 * Gives the drawer's lists their common frame: loading the view sets the title and bar buttons and
 * then starts the subclass's loadData(), while the close button only passes the request to the
 * delegate.
 */
#include "deals/CarModelListController.h"

#include "deals/BrandSeriesSpecSelectNavigationController.h"
#include "kit/base/CommonControl.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double kWaitingSide = 100;

} // namespace

CarModelListController::CarModelListController(const QString& title, QObject* parent)
    : BaseTableController(TableView::Style::Plain, parent), title_(title) {}

void CarModelListController::viewDidLoad() {
    BaseTableController::viewDidLoad();
    setTitle(title_);
    initNavigationBarButtonItem();
    tableView()->setSeparatorStyle(TableView::SeparatorStyle::None);
    loadData();
}

View* CarModelListController::createTitleView() {
    return CommonControl().createTitleViewWithName(title_);
}

BarButtonItem* CarModelListController::createRightButton() {
    return CommonControl().createCloseBarButtonItemTarget(this, [this] { pressClose(); });
}

void CarModelListController::pressClose() {
    if (BrandSeriesSpecSelectNavigationDelegete* receiver = delegate()) {
        receiver->pressClose();
    }
}

void CarModelListController::showWaiting() {
    // Centred by the drawer's share of the screen, not by the view's own width: on a screen 400
    // wide the drawer is 300, so the spinner starts at x = (300 - 100) / 2 = 100.
    const double drawerWidth = BrandSeriesSpecSelectNavigationController::kWidthShare * Screen::width();
    waitingView_ = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray);
    waitingView_->setFrame(QRectF((drawerWidth - kWaitingSide) / 2,
                                  (view()->bounds().height() - kWaitingSide) / 2, kWaitingSide,
                                  kWaitingSide));
    view()->addSubview(waitingView_);
    waitingView_->startAnimating();
}

void CarModelListController::hideWaiting() {
    // Does nothing when no spinner was shown or it is already deleted, as the QPointer is then
    // null.
    if (waitingView_) {
        waitingView_->removeFromSuperview();
        waitingView_->deleteLater();
    }
}
