#pragma once

#include "data/store/KeptDeal.h"
#include "fakeserver/FakeCustomer.h"

// A deal of `customer` for the car `vin`, as the form's pickers leave it, to keep in the file.
inline KeptDeal keptDealOf(const FakeCustomer& customer, const QString& vin,
                           const QString& date = QStringLiteral("2026-12-01")) {
    KeptDeal deal;
    deal.customerName = customer.name;
    deal.customerPhone = customer.phone;
    deal.vin = vin;
    deal.dealDate = date;
    deal.brandid = 3;
    deal.brandname = QStringLiteral("北辰汽车");
    deal.seriesid = 301;
    deal.seriesname = QStringLiteral("北辰朔风");
    deal.specid = 3011;
    deal.specname = QStringLiteral("2015款 1.6L 手动舒适型");
    return deal;
}
