/*
 * Maps the envelope's JSON keys to its members and picks the first list entry, giving nothing for
 * a null result, an empty list or a non-object entry.
 */
#include "data/net/MResponseObj.h"

const MResponseObj::KeyMap& MResponseObj::keyMap() {
    static const KeyMap map{
        {"returnCode", &MResponseObj::returnCode, "returncode"},
        {"message", &MResponseObj::message},
        {"result", &MResponseObj::result},
    };
    return map;
}

std::optional<QJsonObject> MResponseObj::firstListEntry() const {
    if (!result || result->list.isEmpty() || !result->list.first().isObject()) {
        return std::nullopt;
    }
    return result->list.first().toObject();
}
