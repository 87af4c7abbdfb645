/*
 * Turns swipe buttons into menu entries, and the panel's movements into a two-value state reported
 * to the delegate. The base class calls panelDidMove for each step of a drag and panelDidClose
 * when the panel has come to rest closed; both lead to changeState, which passes on real changes
 * only.
 */
#include "kit/widgets/SwipeButtonCell.h"

#include "platform/ui/TableView.h"

SwipeButtonCell::SwipeButtonCell(Style style, const QString& reuseIdentifier) : TableMenuCell(style, reuseIdentifier) {}

void SwipeButtonCell::setRightButtons(const QList<SwipeButton>& buttons) {
    rightButtons_ = buttons;
    QList<TableMenuEntry> entries;
    for (const SwipeButton& button : buttons) {
        entries.append(TableMenuEntry{button.color, button.title, Qt::white});
    }
    // Entries keep the order of the buttons, so the tag of a tapped entry is the index in
    // rightButtons_.
    updateWithMenuData(entries, bounds());
}

// Replaces the base handling altogether: the third button brings no deleteCell here, and
// menuActionDelegate hears of no tap.
void SwipeButtonCell::menuBtnClick(int tag) {
    if (SwipeButtonCellDelegate* receiver = delegate()) {
        receiver->swipeButtonCellTappedButtonAtIndex(this, tag);
    }
}

void SwipeButtonCell::panelDidMove() {
    if (cellView()->frame().x() >= 0) {
        changeState(SwipeState::None);
        return;
    }
    if (swipeState_ == SwipeState::None) {
        // Other rows close first, so that their reports come before this row's.
        SwipeButtonCellDelegate* receiver = delegate();
        if (receiver && receiver->swipeButtonCellShouldHideOtherRows(this)) {
            hideOtherRows();
        }
        changeState(SwipeState::ShowingRightButtons);
    }
}

void SwipeButtonCell::panelDidClose() { changeState(SwipeState::None); }

void SwipeButtonCell::changeState(SwipeState state) {
    // A drag back to 0 sets None at once, and the panelDidClose after its slide must not report it
    // a second time.
    if (swipeState_ == state) {
        return;
    }
    swipeState_ = state;
    if (SwipeButtonCellDelegate* receiver = delegate()) {
        receiver->swipeButtonCellDidChangeState(this, state);
    }
}

void SwipeButtonCell::hideOtherRows() {
    TableView* table = tableView();
    if (!table) {
        return;
    }
    // Also the table's spare cells: an open row scrolled away still counts as open.
    for (TableMenuCell* cell : table->findChildren<TableMenuCell*>(Qt::FindDirectChildrenOnly)) {
        if (cell != this && cell->cellView()->frame().x() != 0) {
            cell->setMenuHidden(true, false);
        }
    }
}
