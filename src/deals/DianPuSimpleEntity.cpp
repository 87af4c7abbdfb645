#include "deals/DianPuSimpleEntity.h"

const DianPuSimpleEntity::KeyMap& DianPuSimpleEntity::keyMap() {
    static const KeyMap map{
        {"dealerID", &DianPuSimpleEntity::dealerID, "dealerid"},
        {"dealerName", &DianPuSimpleEntity::dealerName, "name"},
    };
    return map;
}
