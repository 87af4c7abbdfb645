/*
 * Ties each field to its short JSON name in one table, built on the first call.
 */
#include "account/PushEntity.h"

const PushEntity::KeyMap& PushEntity::keyMap() {
    static const KeyMap map{
        {"key", &PushEntity::key, "n"},
        {"value", &PushEntity::value, "v"},
    };
    return map;
}
