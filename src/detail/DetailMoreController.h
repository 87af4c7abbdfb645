#pragma once

#include "detail/DetailMoreDelegate.h"
#include "kit/base/BaseTableController.h"
#include "platform/ui/WeakDelegate.h"

#include <QList>
#include <QString>

// The detail page's "more" menu, shown in a popover: one row per action, its icon and name.
// Type 1 lists all five actions; type 2, for a customer who still has an unhandled lead,
// leaves out forwarding and deleting. It only tells its delegate which row was tapped.
class DetailMoreController : public BaseTableController {
    Q_OBJECT
public:
    enum ContentType : unsigned { Full = 1, Short = 2 };
    static constexpr double kRowHeight = 45;

    struct Entry {
        QString name; // the text shown, also what picks the action
        QString pic;  // the icon's image name
        QString id;   // always empty
    };

    explicit DetailMoreController(unsigned type, QObject* parent = nullptr);

    unsigned type() const { return type_; }
    const QList<Entry>& data() const { return data_; }
    DetailMoreDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(DetailMoreDelegate* delegate) { delegate_.set(delegate); }

    // The entries of a type, in display order; none for an unknown type.
    static QList<Entry> entriesForType(unsigned type);

    int numberOfSectionsInTableView(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    unsigned type_;
    QList<Entry> data_;
    WeakDelegate<DetailMoreDelegate> delegate_;
};
