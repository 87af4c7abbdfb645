#include "calendar/MCustomerGroupEntity.h"

const MCustomerGroupEntity::KeyMap& MCustomerGroupEntity::keyMap() {
    static const KeyMap map{
        {"datas", &MCustomerGroupEntity::datas, "data"},
        {"updateType", &MCustomerGroupEntity::updateType, "updatetype"},
    };
    return map;
}
