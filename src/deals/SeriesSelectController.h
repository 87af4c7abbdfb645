#pragma once

#include "deals/CarModelListController.h"
#include "deals/SeriesData.h"

// The car-model drawer's first list, "车系选择": every series the server offers under its
// maker, one section per maker in the server's order. Choosing a series pushes its spec list,
// which reports to the same delegate. A failed request leaves the list empty.
//
// A list may be made for one maker (`brandID`, `brandName`); the list shows every maker's
// series all the same, and the drawer makes its list without one.
class SeriesSelectController : public CarModelListController {
    Q_OBJECT
public:
    explicit SeriesSelectController(QObject* parent = nullptr);
    SeriesSelectController(qint64 brandID, const QString& brandName, QObject* parent = nullptr);

    qint64 brandID() const { return brandID_; }
    QString brandName() const { return brandName_; }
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

    qint64 brandID_ = 0;
    QString brandName_;
    SeriesData data_;
};
