#pragma once

#include "data/RKSHttpRequestCar.h"
#include "data/RKSHttpRequestCustomer.h"
#include "data/RKSHttpRequestDeal.h"
#include "data/RKSHttpRequestLogin.h"
#include "data/RKSHttpRequestPending.h"
#include "data/RKSHttpRequestSettings.h"
#include "data/RKSHttpRequestSync.h"

// The API calls of the app as class-level operations, one group per feature. Each ends in a
// success and a failure callback on the main thread and never throws.
class RKSHttpRequest : public RKSHttpRequestLogin,
                       public RKSHttpRequestPending,
                       public RKSHttpRequestCustomer,
                       public RKSHttpRequestDeal,
                       public RKSHttpRequestCar,
                       public RKSHttpRequestSettings,
                       public RKSHttpRequestSync {};
