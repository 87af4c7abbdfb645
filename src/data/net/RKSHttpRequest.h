#pragma once

#include "data/net/RKSHttpRequestCar.h"
#include "data/net/RKSHttpRequestCustomer.h"
#include "data/net/RKSHttpRequestDeal.h"
#include "data/net/RKSHttpRequestLogin.h"
#include "data/net/RKSHttpRequestPending.h"
#include "data/net/RKSHttpRequestPush.h"
#include "data/net/RKSHttpRequestSettings.h"
#include "data/net/RKSHttpRequestSync.h"

// The API calls of the app as class-level operations, one group per feature. Each ends in a
// success and a failure callback on the main thread and never throws.
class RKSHttpRequest : public RKSHttpRequestLogin,
                       public RKSHttpRequestPending,
                       public RKSHttpRequestPush,
                       public RKSHttpRequestCustomer,
                       public RKSHttpRequestDeal,
                       public RKSHttpRequestCar,
                       public RKSHttpRequestSettings,
                       public RKSHttpRequestSync {};
