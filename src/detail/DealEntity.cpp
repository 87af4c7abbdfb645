#include "detail/DealEntity.h"

#include "util/Utility_Time.h"

const DealEntity::KeyMap& DealEntity::keyMap() {
    static const KeyMap map{
        {"ID", &DealEntity::ID, "id"},
        {"time", &DealEntity::time, "uploadtime", JsonConverters::millisecondsToSeconds()},
        {"specID", &DealEntity::specID, "specid"},
        {"specName", &DealEntity::specName, "specname"},
        {"salesID", &DealEntity::salesID, "salesid"},
    };
    return map;
}

QString DealEntity::timeHHmm() const {
    return Utility_Time::getHHmm(double(time));
}
