/*
 * Sets up a plain table screen without separator lines, using one string for the title and the
 * title view. If the view already has a superview when it loads, it is sized to fill it.
 */
#include "deals/BrandSelectController.h"

#include "kit/base/CommonControl.h"

namespace {

const QString kTitle = QStringLiteral("品牌选择");

} // namespace

BrandSelectController::BrandSelectController(QObject* parent) : BaseTableController(TableView::Style::Plain, parent) {}

void BrandSelectController::viewDidLoad() {
    BaseTableController::viewDidLoad();
    setTitle(kTitle);
    initNavigationBarButtonItem();
    tableView()->setSeparatorStyle(TableView::SeparatorStyle::None);
    if (View* holder = view()->superview()) {
        view()->setFrame(holder->bounds());
    }
}

View* BrandSelectController::createTitleView() {
    return CommonControl().createTitleViewWithName(kTitle);
}
