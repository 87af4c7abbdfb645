#include "calendar/CalendarEventData.h"

namespace {
constexpr qint64 kBlankID = -100;
}

const CalendarEventData::KeyMap& CalendarEventData::keyMap() {
    static const KeyMap map{
        {"ID", &CalendarEventData::ID},
        {"sellerID", &CalendarEventData::sellerID},
        {"clientID", &CalendarEventData::clientID},
        {"name", &CalendarEventData::name},
        {"event", &CalendarEventData::event},
        {"event_self_define", &CalendarEventData::event_self_define},
        {"time", &CalendarEventData::time},
        {"timeoffset", &CalendarEventData::timeoffset},
        {"timefinal", &CalendarEventData::timefinal},
        {"timeYMD", &CalendarEventData::timeYMD},
    };
    return map;
}

void CalendarEventData::setBlank() {
    ID = kBlankID;
    sellerID = kBlankID;
    clientID = kBlankID;
}

bool CalendarEventData::isBlank() const {
    return ID == kBlankID && sellerID == kBlankID && clientID == kBlankID;
}

QString CalendarEventData::description() const {
    return QStringLiteral("%1, %2, %3, %4, %5, %6, %7, %8, %9")
        .arg(ID)
        .arg(sellerID)
        .arg(clientID)
        .arg(name, event, time, timeoffset, timefinal, timeYMD);
}
