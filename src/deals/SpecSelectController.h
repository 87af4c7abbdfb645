#pragma once

#include "deals/CarModelListController.h"
#include "deals/SpecData.h"

#include <optional>

// The car-model drawer's second list, "车型选择": the specs of one series, a spec being one
// trim of the car model (the catalogue's "specname", say "2015款 2.0T 自动豪华型"). A spec name too
// wide for one line of the drawer gets a two-line row. Choosing a spec hands it, with the
// series and maker the list was made for, to the delegate.
class SpecSelectController : public CarModelListController {
    Q_OBJECT
public:
    static constexpr double kTallRowHeight = 64;
    static constexpr double kTextInset = 40;

    SpecSelectController(qint64 brandID, const QString& brandName, qint64 seriesID, const QString& seriesName,
                         QObject* parent = nullptr);

    qint64 brandID() const { return brandID_; }
    QString brandName() const { return brandName_; }
    qint64 seriesID() const { return seriesID_; }
    QString seriesName() const { return seriesName_; }
    const std::optional<SpecData>& data() const { return data_; }

    // The height of the row that shows `specName`: two lines when it is wider than the drawer
    // leaves it on one.
    static double rowHeightFor(const QString& specName);
    static double rowHeightForWidth(double textWidth);

    void loadData() override;
    void pressBack();

    BarButtonItem* createLeftButton() override;

    int numberOfSectionsInTableView(TableView* tableView) override;
    int numberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(TableView* tableView, int section) override;
    View* viewForHeaderInSection(TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    qint64 brandID_;
    QString brandName_;
    qint64 seriesID_;
    QString seriesName_;
    std::optional<SpecData> data_;
};
