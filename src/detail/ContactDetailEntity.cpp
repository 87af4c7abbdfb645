#include "detail/ContactDetailEntity.h"

#include "data/store/ContactInfoData.h"
#include "detail/DetailJsonConverters.h"
#include "util/Utility_Time.h"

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

ContactDetailEntity ContactDetailEntity::initWithContactInfoData(const ContactInfoData& record,
                                                                 const QString& userName) {
    ContactDetailEntity made;
    made.ID = -1;
    made.time = record.contacttime.value_or(record.time);
    made.timeHHmm = Utility_Time::getHHmm(double(made.time));
    made.type = record.contacttype;
    made.srcSalesName = userName;
    made.noUploaded = record.noUploaded;
    return made;
}
