#include "deals/FctEntity.h"

const FctEntity::KeyMap& FctEntity::keyMap() {
    static const KeyMap map{
        {"fctID", &FctEntity::fctID, "id"},
        {"fctName", &FctEntity::fctName, "name"},
        {"seriesEntityList", &FctEntity::seriesEntityList, "serieslist"},
    };
    return map;
}
