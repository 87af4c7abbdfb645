#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "kit/widgets/TableMenuCell.h"
#include "support/Finger.h"

#include <gtest/gtest.h>

#include <functional>

// A window with a real table of 125-point swipe-menu rows, the height of the customer lists,
// and a finger that swipes them.
class MenuRows : public testing::Test, public TableViewDataSource, public TableViewDelegate {
protected:
    static constexpr double RowHeight = 125;

    void SetUp() override {
        table = new TableView(TableView::Style::Plain, QRectF(0, 20, 320, 500));
        table->setRowHeight(RowHeight);
        table->setSeparatorStyle(TableView::SeparatorStyle::None);
        table->setBackgroundColor(QColor(243, 243, 243));
        window.addSubview(table);
        table->setDataSource(this);
        table->setDelegate(this);
    }

    void show() {
        window.makeKeyAndVisible();
        table->reloadData();
        window.layoutIfNeeded();
    }

    int numberOfRowsInSection(TableView*, int) override { return rowCount; }
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& path) override {
        auto* cell = qobject_cast<TableMenuCell*>(tableView->dequeueReusableCellWithIdentifier(QStringLiteral("menu")));
        cell = makeOrReuse(cell, path);
        cell->updateIndex(path);
        return cell;
    }
    void didSelectRowAtIndexPath(TableView*, const IndexPath& path) override { selected.append(path); }

    // Makes a new cell (when `reused` is null) or fills a reused one for the row.
    virtual TableMenuCell* makeOrReuse(TableMenuCell* reused, const IndexPath& path) = 0;

    TableMenuCell* cell(int row) const {
        return qobject_cast<TableMenuCell*>(table->cellForRowAtIndexPath(IndexPath{0, row}));
    }
    double panelX(int row) const { return cell(row)->cellView()->frame().x(); }
    // The middle of a row, in the table's coordinates as the finger sees them.
    double rowMiddle(int row) const { return RowHeight * row + RowHeight / 2 - table->contentOffset().y(); }

    // A horizontal drag on the row from `fromX` by `dx` (and `dy`).
    void swipe(int row, double fromX, double dx, double dy = 0) {
        const QPointF from(fromX, rowMiddle(row));
        Finger::drag(table, from, from + QPointF(dx, dy));
        window.layoutIfNeeded();
    }
    void swipeOpen(int row) { swipe(row, 300, -280); }
    // The middle of menu entry `index` of `count`.
    static QPointF entryPoint(int count, int index, double y) {
        return QPointF(320 - TableMenuCell::MenuEntryWidth * (count - index) + TableMenuCell::MenuEntryWidth / 2, y);
    }

    Window window;
    TableView* table = nullptr;
    int rowCount = 6;
    QList<IndexPath> selected;
};
