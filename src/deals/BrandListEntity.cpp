/*
 * Returns the same empty key map on every call.
 */
#include "deals/BrandListEntity.h"

const BrandListEntity::KeyMap& BrandListEntity::keyMap() {
    static const KeyMap map;
    return map;
}
