/*
 * One way replaces the table's footer, the other changes only the bottom of its content inset and
 * keeps the other sides.
 */
#include "kit/base/QuickRecordClearance.h"

#include "platform/ui/TableView.h"

void QuickRecordClearance::addFooter(TableView* list) {
    auto* room = new View(QRectF(0, 0, list->bounds().width(), kHeight));
    room->setBackgroundColor(Qt::transparent);
    list->setTableFooterView(room);
}

void QuickRecordClearance::addInset(TableView* list) {
    EdgeInsets inset = list->contentInset();
    inset.bottom = kHeight;
    list->setContentInset(inset);
}
