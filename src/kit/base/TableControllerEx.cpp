/*
 * Builds a pull-to-refresh table and makes the controller its data source, delegate and pull
 * delegate. The table exists only after viewDidLoad, and the stop methods use it unchecked, so
 * they must not be called earlier. A pull arrives in pullRefreshTriggered and a drag past the end
 * in loadMore; by default each just waits and then calls its stop method.
 */
#include "kit/base/TableControllerEx.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableViewCell.h"

namespace {

constexpr double kRefreshFlashSeconds = 0.1;
constexpr double kLoadMoreDefaultSeconds = 2.0;

} // namespace

TableControllerEx::TableControllerEx(QObject* parent) : BaseController(parent) {}

// Each call creates and adds another table, so it belongs in viewDidLoad alone.
void TableControllerEx::initTalbeView() {
    tableView_ = new PullTableView;
    // A missing bar counts as 0. For instance, a screen 568 high with bars of 49 and 44 and a
    // status bar of 20 leaves 568 - 49 - 44 - 20 = 455 for the table.
    const double tabBarHeight = tabBarController() ? tabBarController()->tabBar()->frame().height() : 0;
    const double navigationBarHeight =
        navigationController() ? navigationController()->navigationBar()->frame().height() : 0;
    const QRectF screen = Screen::bounds();
    tableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
    tableView_->setFrame(QRectF(0, 0, screen.width(),
                                screen.height() - tabBarHeight - navigationBarHeight - Screen::StatusBarHeight));
    tableView_->setBackgroundColor(Qt::white);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->setPullDelegate(this);
    view()->addSubview(tableView_);
    tableView_->setPullTextColor(Qt::black);
}

void TableControllerEx::pullRefreshTriggered(PullTableView*) {
    // The delayed call is virtual, so a derived stopPullRefresh runs here too.
    Dispatch::after(kRefreshFlashSeconds, this, [this] { stopPullRefresh(); });
}

void TableControllerEx::loadMore() {
    Dispatch::after(kLoadMoreDefaultSeconds, this, [this] { stopLoadMoreRefresh(); });
}

void TableControllerEx::stopPullRefresh() {
    // Dated first, so the header text written as the refresh ends already counts from now.
    tableView_->setLastRefreshDate(Clock::now());
    tableView_->setRefreshing(false);
}

void TableControllerEx::stopLoadMoreRefresh() { tableView_->stopLoadMore(); }

int TableControllerEx::numberOfSectionsInTableView(TableView*) { return 1; }

int TableControllerEx::numberOfRowsInSection(TableView*, int) { return 1; }

TableViewCell* TableControllerEx::cellForRowAtIndexPath(TableView* tableView, const IndexPath&) {
    const QString identifier = QStringLiteral("Cell");
    TableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    // The background is set only on a new cell; a reused one still has it.
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Default, identifier);
        cell->contentView()->setBackgroundColor(Qt::white);
    }
    return cell;
}

double TableControllerEx::heightForRowAtIndexPath(TableView*, const IndexPath&) { return 0; }

double TableControllerEx::heightForHeaderInSection(TableView*, int) { return 0; }

double TableControllerEx::heightForFooterInSection(TableView*, int) { return 0; }

View* TableControllerEx::viewForHeaderInSection(TableView*, int) { return new View; }

View* TableControllerEx::viewForFooterInSection(TableView*, int) { return new View; }

void TableControllerEx::viewDidLoad() {
    BaseController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    initTalbeView();
    tableView_->setLoadMoreHandler(guarded(this, [this] { loadMore(); }));
    // Installing the handler has just switched load-more on. It is switched off again until a
    // derived screen knows that more pages remain.
    tableView_->setLoadMoreEnabled(false);
}

void TableControllerEx::viewWillAppear(bool) {
    if (!tableView_->isRefreshing()) {
        // Refreshing set from code does not reach pullRefreshTriggered, so this loads no page; the
        // timer below has to end it. When a refresh is already running, neither happens and that
        // refresh ends in its own way.
        tableView_->setRefreshing(true);
        Dispatch::after(kRefreshFlashSeconds, this, [this] { stopPullRefresh(); });
    }
}
