#pragma once

#include "deals/BrandSeriesSpecSelectNavigationDelegete.h"
#include "kit/base/BaseNavigationController.h"
#include "platform/ui/WeakDelegate.h"

#include <QPointer>

#include "platform/ui/Button.h"

// The car-model picker, named after what it picks: a brand (the maker), its series and the
// series' spec, the catalogue's word for one trim of a car model. A drawer three quarters of
// the window wide slides in from the right edge over a dimming button, both straight in the
// key window, holding the series list and, once a series is chosen, its spec list. A chosen
// spec goes to `outdelegate` with its series and maker, then the drawer slides out; a tap on
// the dimmed area or a list's close button slides it out without a choice. The drawer's
// leaving is reported last.
class BrandSeriesSpecSelectNavigationController : public BaseNavigationController,
                                                  public BrandSeriesSpecSelectNavigationDelegete {
    Q_OBJECT
public:
    static constexpr double kWidthShare = 0.75;
    static constexpr double kShowSeconds = 0.3;
    static constexpr double kHideSeconds = 0.2;
    static constexpr double kDimAlpha = 0.6;
    static constexpr double kClosingWidth = 150;

    explicit BrandSeriesSpecSelectNavigationController(QObject* parent = nullptr);
    // A drawer that reports to `outdelegate` from the start.
    BrandSeriesSpecSelectNavigationController(BrandSeriesSpecSelectNavigationDelegete* outdelegate,
                                              QObject* parent);

    BrandSeriesSpecSelectNavigationDelegete* outdelegate() const { return outdelegate_.get(); }
    void setOutdelegate(BrandSeriesSpecSelectNavigationDelegete* delegate) { outdelegate_.set(delegate); }
    Button* hideBtn() const { return hideBtn_; }

    void show();
    void pressHideCarSelecter();

    void selectedBrandID(qint64 brandId, const QString& brandName, qint64 seriesId, const QString& seriesName,
                         qint64 specId, const QString& specName) override;
    void pressClose() override;

protected:
    void viewDidLoad() override;

private:
    // Takes the drawer and its dimming out of the window and reports its leaving, once.
    void finishHiding();

    WeakDelegate<BrandSeriesSpecSelectNavigationDelegete> outdelegate_;
    QPointer<Button> hideBtn_;
    bool closing_ = false;
    bool hidden_ = false;
};
