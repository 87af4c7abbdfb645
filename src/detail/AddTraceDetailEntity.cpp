#include "detail/AddTraceDetailEntity.h"

const AddTraceDetailEntity::KeyMap& AddTraceDetailEntity::keyMap() {
    static const KeyMap map{
        {"ID", &AddTraceDetailEntity::ID, "Id"},
    };
    return map;
}
