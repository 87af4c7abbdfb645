#include "platform/services/CallCenter.h"

CallCenter::CallCenter(QObject* parent) : QObject(parent) {}

void CallCenter::reportCallState(CallState state) {
    if (handler_) handler_(state);
}

QString CallCenter::stateName(CallState state) {
    switch (state) {
    case CallState::Dialing:
        return QStringLiteral("CTCallStateDialing");
    case CallState::Incoming:
        return QStringLiteral("CTCallStateIncoming");
    case CallState::Connected:
        return QStringLiteral("CTCallStateConnected");
    case CallState::Disconnected:
        return QStringLiteral("CTCallStateDisconnected");
    }
    return QString();
}
