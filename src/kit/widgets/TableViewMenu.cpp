/*
 * Tracks which cell's swipe menu is open and routes touches while it is. Cells report showing and
 * hiding through the tableMenu callbacks, which end in menuShown or menuHidden; these set the row
 * number, the editing flag and the active cell, and setIsEditing adds or removes the overlay. The
 * overlay asks this controller which view gets a touch, and a touch outside the open cell leads to
 * hideMenuActive, which ends the editing state once the cell calls back.
 */
#include "kit/widgets/TableViewMenu.h"

#include "platform/foundation/Guarded.h"
#include "kit/widgets/OverLayView.h"
#include "kit/widgets/TableMenuCell.h"

TableViewMenu::TableViewMenu(TableView::Style style, QObject* parent) : TableViewController(style, parent) {}

void TableViewMenu::setIsEditing(bool editing) {
    isEditing_ = editing;
    // With scrolling not allowed just the flag changes: no overlay is made, and activeCell_ is
    // left to the callers.
    if (isAllowScroll_ == 0) {
        return;
    }
    if (editing) {
        // The will-show and did-show reports both lead here, so an overlay already in place is
        // kept.
        if (!overLayView_) {
            TableView* table = tableView();
            overLayView_ = new OverLayView(QRectF(table->contentOffset(), table->bounds().size()));
            overLayView_->setDelegate(this);
            table->addSubview(overLayView_);
        }
        return;
    }
    activeCell_ = nullptr;
    if (overLayView_) {
        overLayView_->removeFromSuperview();
        overLayView_->deleteLater();
        overLayView_ = nullptr;
    }
}

void TableViewMenu::tableMenuDidShowInCell(TableMenuCell* cell) { menuShown(cell); }

void TableViewMenu::tableMenuWillShowInCell(TableMenuCell* cell) { menuShown(cell); }

void TableViewMenu::tableMenuDidHideInCell(TableMenuCell*) { menuHidden(); }

void TableViewMenu::tableMenuWillHideInCell(TableMenuCell*) { menuHidden(); }

void TableViewMenu::menuShown(TableMenuCell* cell) {
    const std::optional<IndexPath> path = tableView()->indexPathForCell(cell);
    // When the table has no path for the cell, the cell's own indexpathNum gives the row.
    editingCellNum_ = path ? path->row : cell->indexpathNum().row;
    setIsEditing(true);
    activeCell_ = cell;
}

void TableViewMenu::menuHidden() {
    editingCellNum_ = -1;
    setIsEditing(false);
    // Still needed after setIsEditing(false), which returns before clearing the cell when
    // isAllowScroll_ is 0.
    activeCell_ = nullptr;
}

void TableViewMenu::deleteCell(TableMenuCell* cell) { menuDeleteCellSuc(cell); }

void TableViewMenu::menuChooseIndex(const IndexPath&, int) {}

void TableViewMenu::menuDeleteCellSuc(TableMenuCell* cell) {
    if (cell && cell->superview()) {
        cell->superview()->sendSubviewToBack(cell);
    }
    setIsEditing(false);
}

View* TableViewMenu::overLayView(OverLayView* overLayView, const QPointF& didHitPoint, const Touch&) {
    if (activeCell_) {
        const QPointF inCell = overLayView->convertPoint(didHitPoint, activeCell_);
        if (activeCell_->bounds().contains(inCell)) {
            // The deepest view of the open cell under the finger.
            for (QWidget* widget = activeCell_->childAt(inCell.toPoint()); widget; widget = widget->parentWidget()) {
                // childAt may return a plain QWidget, so the loop climbs to the nearest View.
                if (auto* view = qobject_cast<View*>(widget)) {
                    return view;
                }
            }
            return activeCell_;
        }
    }
    hideMenuActive();
    return overLayView;
}

bool TableViewMenu::shouldHighlightRowAtIndexPath(TableView* table, const IndexPath& indexPath) {
    if (!activeCell_ || table->indexPathForCell(activeCell_) != indexPath) {
        return true;
    }
    hideMenuActive();
    return false;
}

void TableViewMenu::hideMenuActive(bool animated) {
    if (!activeCell_) {
        setIsEditing(false);
        return;
    }
    activeCell_->setMenuHidden(true, animated, guarded(this, [this] { setIsEditing(false); }));
}
