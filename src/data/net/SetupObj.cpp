/*
 * Builds once, on first use, the table that ties each field to its name and a lower-case key.
 */
#include "data/net/SetupObj.h"

const SetupObj::KeyMap& SetupObj::keyMap() {
    static const KeyMap map{
        {"AppLastVersion", &SetupObj::AppLastVersion, "applastversion"},
        {"AppUpaddress", &SetupObj::AppUpaddress, "appupaddress"},
        {"Info", &SetupObj::Info, "info"},
        {"IsForce", &SetupObj::IsForce, "isforce"},
    };
    return map;
}
