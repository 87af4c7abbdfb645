#include "deals/SeriesSelectController.h"

#include "data/net/RKSHttpRequestCar.h"
#include "deals/SimpleCell.h"
#include "deals/SpecSelectController.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr double kHeaderTextX = 10;

} // namespace

SeriesSelectController::SeriesSelectController(QObject* parent)
    : CarModelListController(QStringLiteral("车系选择"), parent) {}

SeriesSelectController::SeriesSelectController(qint64 brandID, const QString& brandName, QObject* parent)
    : SeriesSelectController(parent) {
    brandID_ = brandID;
    brandName_ = brandName;
}

void SeriesSelectController::loadData() {
    showWaiting();
    RKSHttpRequestCar::getSeriesListSuccess(guarded(this,
                                                    [this](const SeriesData& makers) {
                                                        data_ = makers;
                                                        tableView()->reloadData();
                                                        hideWaiting();
                                                    }),
                                            guarded(this, [this](const QString&) { hideWaiting(); }));
}

QList<SeriesEntity> SeriesSelectController::seriesOf(int section) const {
    if (section < 0 || section >= data_.fctEntityList.size()) {
        return {};
    }
    return data_.fctEntityList.at(section).seriesEntityList.value_or(QList<SeriesEntity>());
}

int SeriesSelectController::numberOfSectionsInTableView(TableView*) {
    return int(data_.fctEntityList.size());
}

int SeriesSelectController::numberOfRowsInSection(TableView*, int section) {
    return int(seriesOf(section).size());
}

TableViewCell* SeriesSelectController::cellForRowAtIndexPath(TableView* tableView,
                                                             const IndexPath& indexPath) {
    auto* cell =
        static_cast<SimpleCell*>(tableView->dequeueReusableCellWithIdentifier(SimpleCell::kReuseIdentifier));
    if (!cell) {
        cell = new SimpleCell;
    }
    cell->textLabel()->setText(seriesOf(indexPath.section).value(indexPath.row).name);
    cell->bottomLine()->setFrame(QRectF(0, kRowHeight - 1, view()->bounds().width(), 1));
    return cell;
}

double SeriesSelectController::heightForRowAtIndexPath(TableView*, const IndexPath&) {
    return kRowHeight;
}

double SeriesSelectController::heightForHeaderInSection(TableView*, int) {
    return kHeaderHeight;
}

View* SeriesSelectController::viewForHeaderInSection(TableView*, int section) {
    const double width = view()->bounds().width();
    auto* band = new View(QRectF(0, 0, width, kHeaderHeight));
    band->setBackgroundColor(KQFlatSettings::carPickerLine());
    auto* name = new Label(QRectF(kHeaderTextX, 0, width - kHeaderTextX, kHeaderHeight));
    name->setFont(KQFlatSettings::carPickerFont());
    name->setTextColor(KQFlatSettings::carPickerHeaderText());
    name->setBackgroundColor(KQFlatSettings::carPickerHeaderBackground());
    name->setText(data_.fctEntityList.value(section).fctName);
    band->addSubview(name);
    return band;
}

void SeriesSelectController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    const FctEntity maker = data_.fctEntityList.value(indexPath.section);
    const SeriesEntity series = seriesOf(indexPath.section).value(indexPath.row);
    auto* specs = new SpecSelectController(maker.fctID, maker.fctName, series.seriesID, series.name);
    specs->setDelegate(delegate());
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (NavigationController* stack = navigationController()) {
        stack->pushViewController(specs, true);
    }
}
