#pragma once

// The deal form that the deal screens embed, named once here: the screens use ClinchDealForm
// and never the class behind it.
#include "deals/ClinchDealViewController.h"

using ClinchDealForm = ClinchDealViewController;
