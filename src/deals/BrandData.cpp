/*
 * Supplies an empty key map, built on first use and then shared.
 */
#include "deals/BrandData.h"

const BrandData::KeyMap& BrandData::keyMap() {
    static const KeyMap map;
    return map;
}
