/*
 * Routes call states from two observer slots to a delegate and the log. Starting a monitor retires
 * the observer in its slot and puts a new one there. States come back through the handler built in
 * observe, which compares the slot with its own observer, so replacing or closing takes effect at
 * once although the deletion waits for the event loop.
 */
#include "util/PhoneMonitorCenter.h"

#include "platform/foundation/MainThreadInstance.h"

namespace {

// Ends an observer. It goes later, since a delegate may close the monitor from inside a
// report that the observer is still delivering.
void retire(QPointer<CallCenter>& center) {
    if (center) {
        center->deleteLater();
    }
    center = nullptr;
}

} // namespace

PhoneMonitorCenter& PhoneMonitorCenter::shareInstance() {
    return *mainThreadInstance<PhoneMonitorCenter>();
}

void PhoneMonitorCenter::startMonitor(PhoneMonitorCenterDelegate* delegate) {
    // Set before the observer exists, so its first report already finds the delegate.
    delegate_.set(delegate);
    observe(callCenter_, [this](CallCenter::CallState state) { report(state); });
}

void PhoneMonitorCenter::startMonitorNotUse() {
    observe(callCenterNotUse_,
            [](CallCenter::CallState state) { qInfo("%sNotUse", qPrintable(CallCenter::stateName(state))); });
}

void PhoneMonitorCenter::observe(QPointer<CallCenter>& slot, CallCenter::CallEventHandler onState) {
    retire(slot);
    auto* center = new CallCenter(this);
    slot = center;
    QPointer<PhoneMonitorCenter> self = this;
    // Reports of an observer that has been replaced or ended meanwhile are dropped.
    center->setCallEventHandler(
        [self, &slot, center, onState = std::move(onState)](CallCenter::CallState state) {
            // `slot` refers to a member of this object, so `self` has to be tested before it is
            // read.
            if (self && slot == center) {
                onState(state);
            }
        });
}

void PhoneMonitorCenter::closeMonitor() {
    delegate_.set(nullptr);
    retire(callCenter_);
    retire(callCenterNotUse_);
}

void PhoneMonitorCenter::report(CallCenter::CallState state) {
    qInfo("%sxx", qPrintable(CallCenter::stateName(state)));
    // Null after closeMonitor: the state is logged but goes to nobody.
    PhoneMonitorCenterDelegate* receiver = delegate_.get();
    if (!receiver) {
        return;
    }
    switch (state) {
    case CallCenter::CallState::Connected:
        receiver->Connected(state);
        break;
    case CallCenter::CallState::Dialing:
        receiver->Dialing(state);
        break;
    case CallCenter::CallState::Disconnected:
        receiver->DisConnect(state);
        break;
    case CallCenter::CallState::Incoming:
        receiver->InComing(state);
        break;
    }
}
