#pragma once

#include "detail/CarListView.h"
#include "detail/CarObj.h"
#include "detail/DrawView.h"
#include "detail/DrawViewDelegate.h"
#include "detail/MAnalyseData.h"
#include "platform/ui/Button.h"
#include "platform/ui/PopTipView.h"
#include "platform/ui/PopTipViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

// "用户评测": the server's evaluation of a customer, one row each, as the detail page prepared
// it. A tap on the wished-cars row (type 5) opens a bubble with the ranked cars, the
// customer's own car highlighted; a second tap on it closes the bubble. Other rows with
// details show their pressed look and open nothing.
class CustomerComment : public ViewController, public DrawViewDelegate, public PopTipViewDelegate {
    Q_OBJECT
public:
    static constexpr int kWishedCarsType = 5;
    static constexpr double kStripHeight = 20;
    static constexpr double kCarListLeft = 50;
    static constexpr double kCarListMargin = 30;
    static constexpr double kCarNameMargin = 75;
    static constexpr double kCarRowGap = 10;
    static constexpr double kDotRoom = 40;

    explicit CustomerComment(QObject* parent = nullptr);

    const MAnalyseData& analyseDatas() const { return analyseDatas_; }
    void setAnalyseDatas(const MAnalyseData& analyseDatas) { analyseDatas_ = analyseDatas; }
    DrawView* drawView() const { return drawView_; }
    const QList<QPointer<PopTipView>>& visiblePopTipViews() const { return visiblePopTipViews_; }
    Button* currentPopTipViewTarget() const { return currentPopTipViewTarget_; }
    CarListView* carListView() const { return carListView_; }
    int index() const { return index_; }

    // The value of the first item of `items` with that key; empty when none has it.
    static QString getKeyValue(const QString& key, const QList<MClientAnalyseDataBaseDatasItem>& items);
    // The wished cars of a row, sorted by rank (lowest first; equal ranks keep their order).
    static QList<CarObj> wishedCars(const MClientAnalyseData& row);
    // The height the car list needs for these names and that highlight rank on a screen of
    // width `screenWidth`.
    static double countCarListHeightWithCars(const QStringList& names, int highlight, double screenWidth);

    void buttonDidClicked(Button* button) override;
    void popTipViewWasDismissedByUser(PopTipView* popTipView) override;

protected:
    void viewDidLoad() override;

private:
    void dismissAllPopTipViews();

    MAnalyseData analyseDatas_;
    QPointer<DrawView> drawView_;
    QList<QPointer<PopTipView>> visiblePopTipViews_;
    QPointer<Button> currentPopTipViewTarget_;
    QPointer<CarListView> carListView_;
    int index_ = 0;
};
