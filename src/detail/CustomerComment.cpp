/*
 * Shows the prepared evaluation rows under a coloured strip and opens a bubble with the ranked
 * cars for the wished-cars row. viewDidLoad hands the entries to a DrawView, whose taps come back
 * through buttonDidClicked with the row in the button's tag. That tap sorts the cars, measures the
 * list and anchors a PopTipView at the button. visiblePopTipViews_ holds the open bubbles and
 * currentPopTipViewTarget_ the button they belong to. The data must be set before the view loads,
 * as the rows are handed over once.
 */
#include "detail/CustomerComment.h"

#include "detail/CarListView.h"
#include "detail/DrawView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopTipView.h"
#include "kit/base/CommonControl.h"
#include "kit/style/KQFlatSettings.h"
#include "util/ReportManager.h"

#include <algorithm>
#include <cmath>

CustomerComment::CustomerComment(QObject* parent) : ViewController(parent) {}

void CustomerComment::viewDidLoad() {
    ViewController::viewDidLoad();
    ReportManager::r_View_CustomerForecastPage();
    navigationItem()->setTitleView(CommonControl().createTitleViewWithName(QStringLiteral("用户评测")));
    navigationItem()->setLeftBarButtonItem(CommonControl().createBackBarButtonItemTarget(this, [this] {
        if (NavigationController* stack = navigationController()) {
            stack->popViewControllerAnimated(true);
        }
    }));
    const double width = view()->bounds().width();
    view()->setBackgroundColor(Qt::white);
    auto* strip = new View(QRectF(0, 0, width, kStripHeight));
    strip->setBackgroundColor(KQFlatSettings::evaluationStrip());
    strip->setAutoresizingMask(View::FlexibleWidth);
    view()->addSubview(strip);
    const QList<MAnalyseData::Entry>& entries = analyseDatas_.analyseDatasArrayModify;
    drawView_ = new DrawView(entries, QRectF(0, kStripHeight, width, DrawView::kRowHeight * entries.size()));
    drawView_->setDelegate(this);
    view()->addSubview(drawView_);
}

QString CustomerComment::getKeyValue(const QString& key, const QList<MClientAnalyseDataBaseDatasItem>& items) {
    const auto found = std::find_if(items.cbegin(), items.cend(),
                                    [&key](const MClientAnalyseDataBaseDatasItem& item) { return item.dataKey == key; });
    return found == items.cend() ? QString() : found->dataVal;
}

QList<CarObj> CustomerComment::wishedCars(const MClientAnalyseData& row) {
    QList<CarObj> cars;
    for (const QList<MClientAnalyseDataBaseDatasItem>& car : row.detailDatas) {
        cars.append({QStringLiteral("%1/%2").arg(getKeyValue(QStringLiteral("car_sri"), car),
                                                 getKeyValue(QStringLiteral("car_sp"), car)),
                     getKeyValue(QStringLiteral("car_rk"), car)});
    }
    // Ranks are text, so they are compared as numbers: "10" sorts after "9". A missing or
    // non-numeric rank counts as 0 and goes before rank 1.
    std::stable_sort(cars.begin(), cars.end(),
                     [](const CarObj& a, const CarObj& b) { return a.index.toInt() < b.index.toInt(); });
    return cars;
}

double CustomerComment::countCarListHeightWithCars(const QStringList& names, int highlight, double screenWidth) {
    double height = 0;
    for (const QString& name : names) {
        // The running sum is cut at each step: two names 20.6 high with a gap of 10 give 30, then
        // 60, not 61.
        height = std::trunc(height + CarListView::nameHeight(name, screenWidth - kCarNameMargin) + kCarRowGap);
    }
    return highlight > CarListView::kShownCars ? height + kDotRoom : height;
}

void CustomerComment::buttonDidClicked(Button* button) {
    const int row = button->tag();
    if (row < 0 || row >= analyseDatas_.analyseDatas.size()) {
        return;
    }
    const MClientAnalyseData& data = analyseDatas_.analyseDatas[row];
    if (data.type.toInt() != kWishedCarsType) {
        return;
    }
    const QList<CarObj> cars = wishedCars(data);
    index_ = getKeyValue(QStringLiteral("attn_rk"), data.baseDatas).toInt();
    dismissAllPopTipViews();
    // Read after the bubbles are gone, so dismissAllPopTipViews leaves this pointer alone.
    // Clearing it here makes a third tap on the button open the bubble again.
    if (currentPopTipViewTarget_ == button) {
        currentPopTipViewTarget_ = nullptr;
        return;
    }
    QStringList names;
    for (const CarObj& car : cars) {
        names.append(car.name);
    }
    const double width = view()->bounds().width();
    const double height = countCarListHeightWithCars(names, index_, width);
    carListView_ = new CarListView(cars, index_, QRectF(kCarListLeft, kCarListLeft, width - kCarListMargin, height));
    carListView_->setBackgroundColor(Qt::transparent);
    auto* popTip = new PopTipView(carListView_);
    popTip->setFillColor(KQFlatSettings::wishedCarsBubble());
    popTip->setStrokeColor(KQFlatSettings::wishedCarsBubbleBorder());
    popTip->setStrokeWidth(1);
    popTip->setBubbleCornerRadius(1);
    popTip->setDelegate(this);
    popTip->presentPointingAtView(button, view(), true);
    visiblePopTipViews_.append(popTip);
    currentPopTipViewTarget_ = button;
}

void CustomerComment::dismissAllPopTipViews() {
    for (const QPointer<PopTipView>& popTip : visiblePopTipViews_) {
        // The pointer is null once a dismissed bubble has been deleted.
        if (popTip) {
            popTip->dismissAnimated(true);
        }
    }
    visiblePopTipViews_.clear();
}

void CustomerComment::popTipViewWasDismissedByUser(PopTipView* popTipView) {
    visiblePopTipViews_.removeAll(QPointer<PopTipView>(popTipView));
    // Without this the next tap on the same button would count as the closing tap and open
    // nothing.
    currentPopTipViewTarget_ = nullptr;
}
