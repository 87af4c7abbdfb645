#pragma once

#include "deals/BrandSeriesSpecSelectNavigationDelegete.h"
#include "kit/base/BaseTableController.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/WeakDelegate.h"

#include <QPointer>

// One list of the car-model drawer: its title, its close button, which asks the delegate to
// close the whole drawer, and the spinner in the drawer's middle while its list loads. Each
// list loads its own rows in loadData().
class CarModelListController : public BaseTableController {
    Q_OBJECT
public:
    static constexpr double kHeaderHeight = 24;
    static constexpr double kRowHeight = 44;

    BrandSeriesSpecSelectNavigationDelegete* delegate() const { return delegate_.get(); }
    void setDelegate(BrandSeriesSpecSelectNavigationDelegete* delegate) { delegate_.set(delegate); }
    ActivityIndicatorView* waitingView() const { return waitingView_; }

    virtual void loadData() = 0;
    void pressClose();

    View* createTitleView() override;
    BarButtonItem* createRightButton() override;

protected:
    CarModelListController(const QString& title, QObject* parent);

    void viewDidLoad() override;
    void showWaiting();
    void hideWaiting();

private:
    QString title_;
    WeakDelegate<BrandSeriesSpecSelectNavigationDelegete> delegate_;
    QPointer<ActivityIndicatorView> waitingView_;
};
