#include "deals/SpecSelectController.h"

#include "data/net/RKSHttpRequestCar.h"
#include "deals/BrandSeriesSpecSelectNavigationController.h"
#include "deals/SimpleCell.h"
#include "platform/foundation/Guarded.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "shell/base/CommonControl.h"
#include "shell/style/KQFlatSettings.h"

#include <QDebug>

namespace {

const QString kTitle = QStringLiteral("车型选择");
constexpr double kWaitingSide = 100;

} // namespace

SpecSelectController::SpecSelectController(qint64 brandID, const QString& brandName, qint64 seriesID,
                                           const QString& seriesName, QObject* parent)
    : BaseTableController(TableView::Style::Plain, parent), brandID_(brandID), brandName_(brandName),
      seriesID_(seriesID), seriesName_(seriesName) {}

void SpecSelectController::viewDidLoad() {
    BaseTableController::viewDidLoad();
    setTitle(kTitle);
    initNavigationBarButtonItem();
    tableView()->setSeparatorStyle(TableView::SeparatorStyle::None);
    loadData();
}

View* SpecSelectController::createTitleView() {
    return CommonControl().createTitleViewWithName(kTitle);
}

BarButtonItem* SpecSelectController::createLeftButton() {
    return createBackBarButtonItemTarget(this, [this] { pressBack(); });
}

BarButtonItem* SpecSelectController::createRightButton() {
    return CommonControl().createCloseBarButtonItemTarget(this, [this] { pressClose(); });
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
    const double drawerWidth = BrandSeriesSpecSelectNavigationController::kWidthShare * Screen::width();
    waitingView_ = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray);
    waitingView_->setFrame(QRectF((drawerWidth - kWaitingSide) / 2, (view()->bounds().height() - kWaitingSide) / 2,
                                  kWaitingSide, kWaitingSide));
    view()->addSubview(waitingView_);
    waitingView_->startAnimating();
    const auto done = [this] {
        if (waitingView_) {
            waitingView_->removeFromSuperview();
            waitingView_->deleteLater();
        }
    };
    RKSHttpRequestCar::getSpecList(seriesID_,
                                   guarded(this,
                                           [this, done](const SpecData& specs) {
                                               data_ = specs;
                                               tableView()->reloadData();
                                               done();
                                           }),
                                   guarded(this, [done](const QString&) { done(); }));
}

void SpecSelectController::pressClose() {
    if (BrandSeriesSpecSelectNavigationDelegete* receiver = delegate()) {
        receiver->pressClose();
    }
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
    auto* cell = static_cast<SimpleCell*>(tableView->dequeueReusableCellWithIdentifier(SimpleCell::kReuseIdentifier));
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
