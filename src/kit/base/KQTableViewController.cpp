/*
 * Gives a screen its own table, with itself as data source and delegate, and draws separator lines
 * into cells. The table is made in viewDidLoad and is null until then, which is why the reload
 * code checks it. A reload requested while the screen is covered is remembered in a flag and
 * carried out in viewWillAppear. The two cell methods differ only in the numbers they pass to
 * addLines.
 */
#include "kit/base/KQTableViewController.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TableViewCell.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"

#include <optional>

namespace {

// Where a line of a style starts; nothing for no line. An unknown style puts the top line
// at 0 and the bottom line where the top one is.
std::optional<double> lineX(const QString& style, double shortX, std::optional<double> topX) {
    if (style.isEmpty() || style == QLatin1String("none")) {
        return std::nullopt;
    }
    if (style == QLatin1String("short")) {
        return shortX;
    }
    if (style == QLatin1String("long")) {
        return 0.0;
    }
    if (style == QLatin1String("middle")) {
        return 15.0;
    }
    // With a top line at 58, an unknown bottom style also gives 58; with no top line it gives 0.
    return topX.value_or(0.0);
}

} // namespace

KQTableViewController::KQTableViewController(TableView::Style style, QObject* parent)
    : KQViewController(parent), style_(style) {}

void KQTableViewController::setTableViewReloadTag(bool reload) {
    if (!reload) {
        tableViewReloadTag_ = false;
        return;
    }
    // Needs both the screen showing and the table made; otherwise the request is stored for
    // viewWillAppear.
    if (isOnScreen() && tableView_) {
        tableView_->reloadData();
        return;
    }
    tableViewReloadTag_ = true;
}

BarButtonItem* KQTableViewController::createBackBarButtonItemTarget(QObject* target,
                                                                    std::function<void()> action) const {
    return CommonControl().createBackBarButtonItemTarget(target, std::move(action));
}

void KQTableViewController::cell(TableViewCell* cell, const QString& topStyle, const QString& bottomStyle) {
    addLines(cell, topStyle, bottomStyle, 58, true);
}

void KQTableViewController::cellx(TableViewCell* cell, const QString& topStyle, const QString& bottomStyle) {
    addLines(cell, topStyle, bottomStyle, 38, false);
}

// No rows by default, so a derived screen overrides this together with cellForRowAtIndexPath to
// show any.
int KQTableViewController::numberOfRowsInSection(TableView*, int) { return 0; }

TableViewCell* KQTableViewController::cellForRowAtIndexPath(TableView*, const IndexPath&) { return new TableViewCell; }

void KQTableViewController::viewDidLoad() {
    KQViewController::viewDidLoad();
    p_setupTheTableView();
}

void KQTableViewController::viewWillAppear(bool animated) {
    KQViewController::viewWillAppear(animated);
    // The flag is cleared only once the reload has run, so a request made before the table exists
    // is not lost.
    if (tableViewReloadTag_ && tableView_) {
        tableView_->reloadData();
        tableViewReloadTag_ = false;
    }
}

void KQTableViewController::p_setupTheTableView() {
    const QRectF area = view()->bounds();
    // Takes the status and navigation bars off the view's height. The tab bar counts only for
    // screens that keep it; KQViewController's constructor hides it by default.
    double height = area.height() - Screen::StatusBarHeight - NavigationBar::Height;
    if (!hidesBottomBarWhenPushed()) {
        height -= TabBar::Height;
    }
    tableView_ = new TableView(style_, QRectF(0, 0, area.width(), height));
    tableView_->setBackgroundColor(Qt::transparent);
    tableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
    tableView_->setTableFooterView(new View);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    view()->addSubview(tableView_);
}

void KQTableViewController::addLines(TableViewCell* cell, const QString& topStyle, const QString& bottomStyle,
                                     double shortX, bool widening) {
    // The top line is resolved first because an unknown bottom style falls back on its position.
    // The top style itself has no fallback, so an unknown one gives 0.
    const std::optional<double> topX = lineX(topStyle, shortX, std::nullopt);
    const std::optional<double> bottomX = lineX(bottomStyle, shortX, topX);
    const double width = cell->bounds().width();
    const double height = cell->bounds().height();
    // Sizes come from the cell's bounds at the time of the call, so the cell should have its final
    // height by then. Each call adds new lines and removes none.
    const auto addLine = [&](double x, double y) {
        auto* line = new Label(QRectF(x, y, width, 0.5));
        line->setBackgroundColor(KQFlatSettings::cellSeparator());
        line->setAutoresizingMask(widening ? View::FlexibleWidth : View::FlexibleNone);
        cell->contentView()->addSubview(line);
    };
    if (topX) {
        addLine(*topX, 0);
    }
    if (bottomX) {
        // Half a point above the bottom edge, so the line lies inside the cell: a height of 44
        // puts it at 43.5.
        addLine(*bottomX, height - 0.5);
    }
}
