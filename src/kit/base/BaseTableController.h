#pragma once

#include "platform/ui/TableViewController.h"

#include <functional>

class BarButtonItem;
class View;

// The base of the table screens that need only the bar-item hooks (the car pickers, the
// detail's "more" list, the not-uploaded records). Its table has no rows until a screen
// gives it some.
class BaseTableController : public TableViewController {
    Q_OBJECT
public:
    explicit BaseTableController(TableView::Style style = TableView::Style::Plain, QObject* parent = nullptr);

    void initNavigationBarButtonItem();
    virtual View* createTitleView();
    virtual BarButtonItem* createLeftButton();
    virtual BarButtonItem* createRightButton();
    virtual BarButtonItem* createBackButton();
    BarButtonItem* createBackBarButtonItemTarget(QObject* target, std::function<void()> action) const;

    int numberOfSectionsInTableView(TableView* tableView) override;
};
