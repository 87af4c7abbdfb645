#include "detail/ContactDetailEntity.h"

#include "detail/DetailJsonConverters.h"

const ContactDetailEntity::KeyMap& ContactDetailEntity::keyMap() {
    static const KeyMap map{
        {"ID", &ContactDetailEntity::ID, "id"},
        {"time", &ContactDetailEntity::time, "time", JsonConverters::millisecondsToSeconds()},
        {"timeHHmm", &ContactDetailEntity::timeHHmm, "time", DetailJsonConverters::timeOfDay()},
        {"type", &ContactDetailEntity::type},
        {"desc", &ContactDetailEntity::desc},
        {"srcSalesName", &ContactDetailEntity::srcSalesName, "sourcesalesname"},
        {"srcSalesID", &ContactDetailEntity::srcSalesID, "sourcesalesid"},
        {"desSalesName", &ContactDetailEntity::desSalesName, "targetsalesname"},
        {"desSalesID", &ContactDetailEntity::desSalesID, "targetsalesid"},
    };
    return map;
}
