#pragma once

#include "platform/services/CallCenter.h"

// Told of each state a watched call passes through. The call is known by its state alone: the
// call-state service reports nothing more. Called where the service reports, not necessarily
// on the main thread.
class PhoneMonitorCenterDelegate {
public:
    virtual ~PhoneMonitorCenterDelegate() = default;
    virtual void Dialing(CallCenter::CallState call) = 0;
    virtual void Connected(CallCenter::CallState call) = 0;
    virtual void DisConnect(CallCenter::CallState call) = 0;
    virtual void InComing(CallCenter::CallState call) = 0;
};
