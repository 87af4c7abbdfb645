#pragma once

class SwipeButtonCell;

// Whether a row shows its right buttons.
enum class SwipeState { None, ShowingRightButtons };

// What a swipe-button row tells its list, and what it asks of it.
class SwipeButtonCellDelegate {
public:
    virtual ~SwipeButtonCellDelegate() = default;

    // The right button at `index` (in the order the buttons were given) was tapped; the row
    // stays open until the list closes it.
    virtual void swipeButtonCellTappedButtonAtIndex(SwipeButtonCell* cell, int index) = 0;
    // The row's buttons came into view, or went.
    virtual void swipeButtonCellDidChangeState(SwipeButtonCell* /*cell*/, SwipeState /*state*/) {}
    // Asked when a row starts to show its buttons: true closes the table's other open rows
    // first, so that at most one row shows its buttons.
    virtual bool swipeButtonCellShouldHideOtherRows(SwipeButtonCell* /*cell*/) { return false; }
};
