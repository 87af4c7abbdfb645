#pragma once

#include "deals/BrandSeriesSpecSelectNavigationDelegete.h"
#include "deals/SpecData.h"
#include "platform/ui/WeakDelegate.h"
#include "shell/base/BaseTableController.h"

#include <QPointer>

#include <optional>

#include "platform/ui/ActivityIndicatorView.h"

// The car-model drawer's second list, "车型选择": the specs of one series. A spec name too
// wide for one line of the drawer gets a two-line row. Choosing a spec hands it, with the
// series and maker the list was made for, to the delegate.
class SpecSelectController : public BaseTableController {
    Q_OBJECT
public:
    static constexpr double kHeaderHeight = 24;
    static constexpr double kRowHeight = 44;
    static constexpr double kTallRowHeight = 64;
    static constexpr double kTextInset = 40;

    SpecSelectController(qint64 brandID, const QString& brandName, qint64 seriesID, const QString& seriesName,
                         QObject* parent = nullptr);

    BrandSeriesSpecSelectNavigationDelegete* delegate() const { return delegate_.get(); }
    void setDelegate(BrandSeriesSpecSelectNavigationDelegete* delegate) { delegate_.set(delegate); }
    qint64 brandID() const { return brandID_; }
    QString brandName() const { return brandName_; }
    qint64 seriesID() const { return seriesID_; }
    QString seriesName() const { return seriesName_; }
    const std::optional<SpecData>& data() const { return data_; }
    ActivityIndicatorView* waitingView() const { return waitingView_; }

    // The height of the row that shows `specName`: two lines when it is wider than the drawer
    // leaves it on one.
    static double rowHeightFor(const QString& specName);
    static double rowHeightForWidth(double textWidth);

    void loadData();
    void pressClose();
    void pressBack();

    View* createTitleView() override;
    BarButtonItem* createLeftButton() override;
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
    WeakDelegate<BrandSeriesSpecSelectNavigationDelegete> delegate_;
    qint64 brandID_;
    QString brandName_;
    qint64 seriesID_;
    QString seriesName_;
    std::optional<SpecData> data_;
    QPointer<ActivityIndicatorView> waitingView_;
};
