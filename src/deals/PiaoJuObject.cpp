#include "deals/PiaoJuObject.h"

const PiaoJuObject::KeyMap& PiaoJuObject::keyMap() {
    static const KeyMap map{};
    return map;
}
