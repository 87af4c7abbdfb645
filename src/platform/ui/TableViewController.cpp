#include "platform/ui/TableViewController.h"

#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

TableViewController::TableViewController(TableView::Style style, QObject* parent)
    : ViewController(parent), style_(style) {}

TableView* TableViewController::tableView() { return static_cast<TableView*>(view()); }

int TableViewController::numberOfRowsInSection(TableView*, int) { return 0; }

TableViewCell* TableViewController::cellForRowAtIndexPath(TableView*, const IndexPath&) { return new TableViewCell; }

void TableViewController::loadView() {
    auto* table = new TableView(style_, QRectF(QPointF(0, 0), Screen::bounds().size()));
    table->setDataSource(this);
    table->setDelegate(this);
    setView(table);
}
