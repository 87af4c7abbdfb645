#pragma once

#include "deals/DianPuSelectedDelegate.h"
#include "deals/DianPuSimpleEntity.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/WeakDelegate.h"

// The store picker: the salesperson's dealer stores, one row each. A tap on a row tells the
// delegate and pops the picker. While the list loads a "加载中..." prompt shows; a failure
// shows "加载失败" for 1 s and leaves the list empty.
class DianPuListController : public TableViewController {
    Q_OBJECT
public:
    static constexpr double kRowHeight = 44;
    static constexpr double kFailureSeconds = 1;

    explicit DianPuListController(QObject* parent = nullptr);

    QList<DianPuSimpleEntity> datalist() const { return datalist_; }
    DianPuSelectedDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(DianPuSelectedDelegate* delegate) { delegate_.set(delegate); }

    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    void loadStores();
    void goBack();

    QList<DianPuSimpleEntity> datalist_;
    WeakDelegate<DianPuSelectedDelegate> delegate_;
};
