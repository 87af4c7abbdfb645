#include "deals/SpecSelectController.h"

#include "data/net/RKSHttpRequestCar.h"
#include "deals/BrandSeriesSpecSelectNavigationController.h"
#include "deals/SimpleCell.h"
#include "kit/style/KQFlatSettings.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <QDebug>

namespace {} // namespace

SpecSelectController::SpecSelectController(qint64 brandID, const QString& brandName, qint64 seriesID,
                                           const QString& seriesName, QObject* parent)
    : CarModelListController(QStringLiteral("车型选择"), parent), brandID_(brandID), brandName_(brandName),
      seriesID_(seriesID), seriesName_(seriesName) {}

BarButtonItem* SpecSelectController::createLeftButton() {
    return createBackBarButtonItemTarget(this, [this] { pressBack(); });
}

double SpecSelectController::rowHeightForWidth(double textWidth) {
    const double room = BrandSeriesSpecSelectNavigationController::kWidthShare * Screen::width() - kTextInset;
    return textWidth > room ? kTallRowHeight : kRowHeight;
}

double SpecSelectController::rowHeightFor(const QString& specName) {
    const QSizeF size = Font::lineSize(KQFlatSettings::carPickerFont(), specName);
    qDebug().noquote() << "spec name" << specName << "measures" << size.width() << "x" << size.height();
    return rowHeightForWidth(size.width());
}

void SpecSelectController::loadData() {
    showWaiting();
    RKSHttpRequestCar::getSpecList(seriesID_,
                                   guarded(this,
                                           [this](const SpecData& specs) {
                                               data_ = specs;
                                               tableView()->reloadData();
                                               hideWaiting();
                                           }),
                                   guarded(this, [this](const QString&) { hideWaiting(); }));
}

void SpecSelectController::pressBack() {
    if (NavigationController* stack = navigationController()) {
        stack->popViewControllerAnimated(true);
    }
}

int SpecSelectController::numberOfSectionsInTableView(TableView*) {
    return data_ ? 1 : 0;
}

int SpecSelectController::numberOfRowsInSection(TableView*, int) {
    return data_ ? int(data_->specEntityList.size()) : 0;
}

TableViewCell* SpecSelectController::cellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    auto* cell =
        static_cast<SimpleCell*>(tableView->dequeueReusableCellWithIdentifier(SimpleCell::kReuseIdentifier));
    if (!cell) {
        cell = new SimpleCell;
    }
    const QString name = data_ ? data_->specEntityList.value(indexPath.row).specName : QString();
    const double height = rowHeightFor(name);
    cell->textLabel()->setNumberOfLines(height > kRowHeight ? 2 : 1);
    cell->textLabel()->setText(name);
    cell->bottomLine()->setFrame(QRectF(0, height - 1, view()->bounds().width(), 1));
    return cell;
}

double SpecSelectController::heightForRowAtIndexPath(TableView*, const IndexPath& indexPath) {
    return rowHeightFor(data_ ? data_->specEntityList.value(indexPath.row).specName : QString());
}

double SpecSelectController::heightForHeaderInSection(TableView*, int) {
    return kHeaderHeight;
}

View* SpecSelectController::viewForHeaderInSection(TableView*, int) {
    auto* band = new View(QRectF(0, 0, view()->bounds().width(), kHeaderHeight));
    band->setBackgroundColor(KQFlatSettings::carPickerLine());
    return band;
}

void SpecSelectController::didSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (!data_) {
        return;
    }
    const SpecEntiy spec = data_->specEntityList.value(indexPath.row);
    if (BrandSeriesSpecSelectNavigationDelegete* receiver = delegate()) {
        receiver->selectedBrandID(brandID_, brandName_, seriesID_, seriesName_, spec.specID, spec.specName);
    }
}
