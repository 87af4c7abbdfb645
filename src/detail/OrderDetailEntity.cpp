#include "detail/OrderDetailEntity.h"

#include "detail/DetailJsonConverters.h"

const OrderDetailEntity::KeyMap& OrderDetailEntity::keyMap() {
    static const KeyMap map{
        {"ID", &OrderDetailEntity::ID, "id"},
        {"time", &OrderDetailEntity::time, "time", JsonConverters::millisecondsToSeconds()},
        {"timeHHmm", &OrderDetailEntity::timeHHmm, "time", DetailJsonConverters::timeOfDay()},
        {"type", &OrderDetailEntity::type},
        {"specname", &OrderDetailEntity::specname},
    };
    return map;
}
