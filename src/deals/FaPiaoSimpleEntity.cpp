#include "deals/FaPiaoSimpleEntity.h"

const FaPiaoSimpleEntity::KeyMap& FaPiaoSimpleEntity::keyMap() {
    static const KeyMap map{
        {"time", &FaPiaoSimpleEntity::time},
        {"totalnum", &FaPiaoSimpleEntity::totalnum},
    };
    return map;
}
