#include "customers/PendingMessageCell.h"

#include "customers/PendingMessageView.h"
#include "kit/style/KQFlatSettings.h"

const QString PendingMessageCell::kReuseIdentifier = QStringLiteral("PendingCustomerCell");

PendingMessageCell::PendingMessageCell(const QString& reuseIdentifier)
    : SwipeButtonCell(Style::Default, reuseIdentifier) {
    // The card draws its own edges on the list's grey; a row line would cut across it.
    linesView()->setHidden(true);
}

void PendingMessageCell::setPendingMessageView(PendingMessageView* view) {
    pendingMessageView_ = view;
    cellView()->addSubview(view);
}

QList<SwipeButton> PendingMessageCell::buttonsFor(bool canForwarding, bool canDelete) {
    QList<SwipeButton> buttons;
    if (canForwarding) {
        buttons.append({QStringLiteral("转发"), KQFlatSettings::leadForwardButton()});
    }
    if (canDelete) {
        buttons.append({QStringLiteral("删除"), KQFlatSettings::leadDeleteButton()});
    }
    return buttons;
}
