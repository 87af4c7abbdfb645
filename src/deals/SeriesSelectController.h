#pragma once

#include "deals/CarModelListController.h"
#include "deals/SeriesData.h"

// The car-model drawer's first list, "车系选择": every series the server offers under its
// maker, one section per maker in the server's order. Choosing a series pushes its spec list,
// which reports to the same delegate. A failed request leaves the list empty.
class SeriesSelectController : public CarModelListController {
    Q_OBJECT
public:
    explicit SeriesSelectController(QObject* parent = nullptr);

    const SeriesData& data() const { return data_; }

    void loadData() override;

    int numberOfSectionsInTableView(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(TableView* tableView, int section) override;
    View* viewForHeaderInSection(TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    QList<SeriesEntity> seriesOf(int section) const;

    SeriesData data_;
};
