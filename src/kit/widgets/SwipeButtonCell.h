#pragma once

#include "kit/widgets/SwipeButton.h"
#include "kit/widgets/SwipeButtonCellDelegate.h"
#include "kit/widgets/TableMenuCell.h"
#include "platform/ui/WeakDelegate.h"

// A swipe-menu row for lists: right buttons made from titles and colours, a tap reported by
// the button's index, a report whenever the buttons come into view or go, and, when the list
// asks for it, the table's other open row closed as soon as this one is swiped. The row's
// content goes on `cellView()`. Without buttons the row does not swipe at all.
class SwipeButtonCell : public TableMenuCell {
    Q_OBJECT
public:
    explicit SwipeButtonCell(Style style = Style::Default, const QString& reuseIdentifier = QString());

    const QList<SwipeButton>& rightButtons() const { return rightButtons_; }
    // Sets the buttons of a new or a reused row.
    void setRightButtons(const QList<SwipeButton>& buttons);

    SwipeButtonCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(SwipeButtonCellDelegate* delegate) { delegate_.set(delegate); }
    SwipeState swipeState() const { return swipeState_; }

protected:
    void menuBtnClick(int tag) override;
    void panelDidMove() override;
    void panelDidClose() override;

private:
    void changeState(SwipeState state);
    void hideOtherRows();

    QList<SwipeButton> rightButtons_;
    SwipeState swipeState_ = SwipeState::None;
    WeakDelegate<SwipeButtonCellDelegate> delegate_;
};
