#pragma once

#include "kit/widgets/OverLayViewDelegate.h"
#include "kit/widgets/menuActionDelegate.h"
#include "platform/ui/TableViewController.h"

#include <QPointer>

class OverLayView;
class TableMenuCell;

// A table screen that looks after its swipe-menu cells (it is their menu delegate): it knows
// the one cell whose menu is open. When scrolling is allowed (isAllowScroll not 0), an open
// menu lays a clear overlay over the table: a touch on the open cell goes to that cell, any
// other touch only closes the menu. The open cell's row never lights up; touching it closes
// its menu.
class TableViewMenu : public TableViewController, public menuActionDelegate, public OverLayViewDelegate {
    Q_OBJECT
public:
    explicit TableViewMenu(TableView::Style style = TableView::Style::Plain, QObject* parent = nullptr);

    bool isEditing() const { return isEditing_; }
    void setIsEditing(bool editing);
    qint32 isAllowScroll() const { return isAllowScroll_; }
    void setIsAllowScroll(qint32 allow) { isAllowScroll_ = allow; }
    // The row of the open cell; -1 when none is open.
    qint64 editingCellNum() const { return editingCellNum_; }
    TableMenuCell* activeCell() const { return activeCell_; }
    OverLayView* overLayView() const { return overLayView_; }

    void tableMenuDidShowInCell(TableMenuCell* cell) override;
    void tableMenuWillShowInCell(TableMenuCell* cell) override;
    void tableMenuDidHideInCell(TableMenuCell* cell) override;
    void tableMenuWillHideInCell(TableMenuCell* cell) override;
    void deleteCell(TableMenuCell* cell) override;
    void menuChooseIndex(const IndexPath& indexPath, int menuIndexNum) override;

    View* overLayView(OverLayView* overLayView, const QPointF& didHitPoint, const Touch& withEvent) override;
    bool shouldHighlightRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

    // Closes the open menu; once it is closed, nothing is being edited.
    void hideMenuActive(bool animated = true);
    // The cell whose row was deleted goes behind the others; nothing is being edited.
    void menuDeleteCellSuc(TableMenuCell* cell);

private:
    void menuShown(TableMenuCell* cell);
    void menuHidden();

    bool isEditing_ = false;
    qint32 isAllowScroll_ = 0;
    qint64 editingCellNum_ = -1;
    QPointer<TableMenuCell> activeCell_;
    QPointer<OverLayView> overLayView_;
};
