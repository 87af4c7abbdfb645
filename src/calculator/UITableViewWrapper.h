#pragma once

#include "calculator/UITableViewWarpperDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakDelegate.h"

// A plain table that also knows the owner to ask for the keyboard to go (`wrapperDelegate`).
// The calculator's three tabs are each one; the table itself never asks yet.
class UITableViewWrapper : public TableView {
    Q_OBJECT
public:
    explicit UITableViewWrapper(const QRectF& frame = QRectF());

    UITableViewWarpperDelegate* wrapperDelegate() const { return wrapperDelegate_.get(); }
    void setWrapperDelegate(UITableViewWarpperDelegate* delegate) { wrapperDelegate_.set(delegate); }

private:
    WeakDelegate<UITableViewWarpperDelegate> wrapperDelegate_;
};
