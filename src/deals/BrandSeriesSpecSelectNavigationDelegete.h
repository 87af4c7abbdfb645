#pragma once

#include <QString>
#include <QtGlobal>

// What the car-model picker (brand, series, spec: a spec is one trim of a car model) and its
// two lists report. Every message is optional.
class BrandSeriesSpecSelectNavigationDelegete {
public:
    virtual ~BrandSeriesSpecSelectNavigationDelegete() = default;

    // A spec was chosen; the maker stands as the brand.
    virtual void selectedBrandID(qint64 /*brandId*/, const QString& /*brandName*/, qint64 /*seriesId*/,
                                 const QString& /*seriesName*/, qint64 /*specId*/, const QString& /*specName*/) {}
    // The drawer has left the window.
    virtual void hideSeriesSpecSelectNavigation() {}
    // The close button of a list was pressed.
    virtual void pressClose() {}
};
