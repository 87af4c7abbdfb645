#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// A screen whose view is one table filling it, with the screen as the table's data source
// and delegate. By default the table has no rows.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
    Q_OBJECT
public:
    explicit TableViewController(TableView::Style style = TableView::Style::Plain, QObject* parent = nullptr);

    TableView* tableView();

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void loadView() override;

private:
    TableView::Style style_;
};
