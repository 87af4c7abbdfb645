#pragma once

// The deal form that the deal screens embed, named once here: the screens use ClinchDealForm
// and never the class behind it. Until the full form (customer picker, VIN camera, date and
// car-model pickers, bill photo) is in, a stand-in with the same operations shows the rows.
#include "deals/DealFormStandIn.h"

using ClinchDealForm = DealFormStandIn;
