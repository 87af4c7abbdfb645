#pragma once

#include "platform/services/CallCenter.h"
#include "platform/ui/WeakDelegate.h"
#include "util/PhoneMonitorCenterDelegate.h"

#include <QObject>
#include <QPointer>

// Watches the phone's calls for one delegate. startMonitor makes a call-state observer that
// tells the delegate of each state and writes it to the console; startMonitorNotUse makes a
// second observer that only writes the states; closeMonitor ends both. The process-wide instance
// is made on first use and lives on the main thread.
class PhoneMonitorCenter : public QObject {
    Q_OBJECT
public:
    static PhoneMonitorCenter& shareInstance();

    // Watches for `delegate` (not owned), replacing an observer made before.
    void startMonitor(PhoneMonitorCenterDelegate* delegate);
    void startMonitorNotUse();
    // Forgets the delegate and ends both observers.
    void closeMonitor();

    PhoneMonitorCenterDelegate* delegate() const { return delegate_.get(); }
    CallCenter* callCenter() const { return callCenter_; }
    CallCenter* callCenterNotUse() const { return callCenterNotUse_; }

    PhoneMonitorCenter() = default;

private:
    // Makes a new observer in `slot`, ending the one there, that hands each state to `onState`.
    void observe(QPointer<CallCenter>& slot, CallCenter::CallEventHandler onState);
    void report(CallCenter::CallState state);

    WeakDelegate<PhoneMonitorCenterDelegate> delegate_;
    QPointer<CallCenter> callCenter_;
    QPointer<CallCenter> callCenterNotUse_;
};
