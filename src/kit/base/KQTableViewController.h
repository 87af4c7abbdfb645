#pragma once

#include "kit/base/KQViewController.h"
#include "platform/ui/TableView.h"

#include <functional>

class TableViewCell;

// A KQViewController that owns a plain or grouped table filling the screen between the bars,
// reloads it late when it changed while covered, and draws cell separator lines in the
// styles "none", "short", "long" and "middle".
class KQTableViewController : public KQViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit KQTableViewController(TableView::Style style = TableView::Style::Plain,
                                   QObject* parent = nullptr);

    TableView* tableView() const { return tableView_; }
    TableView::Style style() const { return style_; }
    bool tableViewReloadTag() const { return tableViewReloadTag_; }
    // Yes reloads at once while the screen shows, else at its next appearance; no drops the
    // owed reload.
    void setTableViewReloadTag(bool reload);
    // A flag a derived screen may keep; reloads owed while covered go by tableViewReloadTag.
    bool reloadDataLater() const { return reloadDataLater_; }
    void setReloadDataLater(bool later) { reloadDataLater_ = later; }

    BarButtonItem* createBackBarButtonItemTarget(QObject* target, std::function<void()> action) const;

    // Lines 0.5 high across the cell's content view, at its top and bottom, widening with the
    // cell; the second form uses x 38 for "short" and lines of fixed width.
    void cell(TableViewCell* cell, const QString& topStyle, const QString& bottomStyle);
    void cellx(TableViewCell* cell, const QString& topStyle, const QString& bottomStyle);

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Makes the screen's own table; a screen with tables of its own makes none.
    virtual void p_setupTheTableView();

private:
    void addLines(TableViewCell* cell, const QString& topStyle, const QString& bottomStyle, double shortX,
                  bool widening);

    TableView::Style style_;
    TableView* tableView_ = nullptr;
    bool tableViewReloadTag_ = false;
    bool reloadDataLater_ = false;
};
