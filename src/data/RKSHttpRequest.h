#pragma once

#include "data/RKSHttpRequestLogin.h"
#include "data/RKSHttpRequestSetup.h"

// The API calls of the app as class-level operations, one group per feature. Each ends in a
// success and a failure callback on the main thread and never throws.
class RKSHttpRequest : public RKSHttpRequestLogin, public RKSHttpRequestSetup {};
