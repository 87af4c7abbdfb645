#pragma once

#include "deals/BrandSeriesSpecSelectNavigationDelegete.h"
#include "deals/SeriesData.h"
#include "platform/ui/WeakDelegate.h"
#include "shell/base/BaseTableController.h"

#include <QPointer>

#include "platform/ui/ActivityIndicatorView.h"

// The car-model drawer's first list, "车系选择": every series the server offers under its
// maker, one section per maker in the server's order. Choosing a series pushes its spec list,
// which reports to the same delegate. A failed request leaves the list empty.
class SeriesSelectController : public BaseTableController {
    Q_OBJECT
public:
    static constexpr double kHeaderHeight = 24;
    static constexpr double kRowHeight = 44;

    explicit SeriesSelectController(QObject* parent = nullptr);

    BrandSeriesSpecSelectNavigationDelegete* delegate() const { return delegate_.get(); }
    void setDelegate(BrandSeriesSpecSelectNavigationDelegete* delegate) { delegate_.set(delegate); }
    const SeriesData& data() const { return data_; }
    ActivityIndicatorView* waitingView() const { return waitingView_; }

    void loadData();
    void pressClose();

    View* createTitleView() override;
    BarButtonItem* createRightButton() override;

    int numberOfSectionsInTableView(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(TableView* tableView, int section) override;
    View* viewForHeaderInSection(TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;

private:
    QList<SeriesEntity> seriesOf(int section) const;

    WeakDelegate<BrandSeriesSpecSelectNavigationDelegete> delegate_;
    SeriesData data_;
    QPointer<ActivityIndicatorView> waitingView_;
};
