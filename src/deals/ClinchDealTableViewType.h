#pragma once

#include <QtGlobal>

// The layouts of the deal form, set by the screen that embeds it; any other value gives an
// empty form.
using ClinchDealTableViewType = qint32;
namespace ClinchDealTableViewTypes {
constexpr ClinchDealTableViewType ClinchDealTableViewTypeQuickRecord = 0; // customer, VIN, date, car, bill
constexpr ClinchDealTableViewType ClinchDealTableViewTypeTraceRecord = 1; // VIN, date, car, bill
constexpr ClinchDealTableViewType ClinchDealTableViewTypeUploadBill = 3;  // VIN, date, car, bill
} // namespace ClinchDealTableViewTypes
