#include "platform/services/MemoryWarning.h"

#include "platform/foundation/NotificationCenter.h"

void MemoryWarning::post() { NotificationCenter::defaultCenter().post(kDidReceiveMemoryWarningNotification); }
