/*
 * Maps a follow-up note's fields to their keys in a table built once on first use, with converters
 * for the time, level and state.
 */
#include "detail/TraceDetailEntity.h"

#include "customers/CustomerJsonConverters.h"
#include "util/Utility_Time.h"

// Fields without an entry, such as customerID, phone and canEdit, have to be filled in by other
// code.
const TraceDetailEntity::KeyMap& TraceDetailEntity::keyMap() {
    static const KeyMap map{
        {"ID", &TraceDetailEntity::ID, "id"},
        {"salesID", &TraceDetailEntity::salesID, "salesid"},
        {"name", &TraceDetailEntity::name, "salesname"},
        {"time", &TraceDetailEntity::time, "time", JsonConverters::millisecondsToSeconds()},
        {"marklevel", &TraceDetailEntity::marklevel, nullptr, CustomerJsonConverters::levelText()},
        {"content", &TraceDetailEntity::content},
        {"tracestate", &TraceDetailEntity::tracestate, nullptr, CustomerJsonConverters::stateText()},
    };
    return map;
}

QString TraceDetailEntity::timeHHmm() const {
    return Utility_Time::getHHmm(double(time));
}
