#pragma once

#include <QObject>

#include <functional>

// Stands in for the phone's call-state observer: whoever holds one installs a handler that is
// told each state a call passes through. Nothing on a desktop reports calls, so the states
// come from reportCallState (tests, or a future dialler integration).
class CallCenter : public QObject {
    Q_OBJECT
public:
    enum class CallState { Dialing, Incoming, Connected, Disconnected };
    using CallEventHandler = std::function<void(CallState state)>;

    explicit CallCenter(QObject* parent = nullptr);

    void setCallEventHandler(CallEventHandler handler) { handler_ = std::move(handler); }
    void reportCallState(CallState state);

    // "CTCallStateDialing", "CTCallStateIncoming", "CTCallStateConnected", "CTCallStateDisconnected".
    static QString stateName(CallState state);

private:
    CallEventHandler handler_;
};
