#include "deals/SpecEntiy.h"

const SpecEntiy::KeyMap& SpecEntiy::keyMap() {
    static const KeyMap map{
        {"specID", &SpecEntiy::specID, "id"},
        {"specName", &SpecEntiy::specName, "name"},
    };
    return map;
}
