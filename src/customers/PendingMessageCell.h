#pragma once

#include "kit/widgets/SwipeButtonCell.h"

class PendingMessageView;

// The row of the pending-leads list: a swipe-button row holding one lead card. Its buttons
// come from the lead's flags ("转发" when it may be forwarded, "删除" when it may be deleted);
// no lead sets either, so a lead's row does not swipe.
class PendingMessageCell : public SwipeButtonCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier; // "PendingCustomerCell"

    explicit PendingMessageCell(const QString& reuseIdentifier = kReuseIdentifier);

    PendingMessageView* pendingMessageView() const { return pendingMessageView_; }
    // The card, built once and added to the row's front panel.
    void setPendingMessageView(PendingMessageView* view);

    // The buttons a lead's flags call for, in the order forward, delete.
    static QList<SwipeButton> buttonsFor(bool canForwarding, bool canDelete);

private:
    PendingMessageView* pendingMessageView_ = nullptr;
};
