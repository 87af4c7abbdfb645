/*
 * Hands out one shared key map that has no entries.
 */
#include "deals/BrandEntity.h"

const BrandEntity::KeyMap& BrandEntity::keyMap() {
    static const KeyMap map;
    return map;
}
