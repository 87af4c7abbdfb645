#include "data/store/ContactInfoData.h"

const ContactInfoData::KeyMap& ContactInfoData::keyMap() {
    static const KeyMap map{
        {"ID", &ContactInfoData::ID},
        {"sid", &ContactInfoData::sid},
        {"cid", &ContactInfoData::cid},
        {"time", &ContactInfoData::time},
        {"contacttype", &ContactInfoData::contacttype},
        {"errorcode", &ContactInfoData::errorcode},
        {"contactsource", &ContactInfoData::contactsource},
        {"sex", &ContactInfoData::sex},
        {"name", &ContactInfoData::name},
        {"alias", &ContactInfoData::alias},
        {"phone", &ContactInfoData::phone},
        {"telphone", &ContactInfoData::telphone},
        {"marklevel", &ContactInfoData::marklevel},
        {"forecastlevel", &ContactInfoData::forecastlevel},
        {"tracestate", &ContactInfoData::tracestate},
        {"mobilelocation", &ContactInfoData::mobilelocation},
        {"specname", &ContactInfoData::specname},
        {"lasttracerecord", &ContactInfoData::lasttracerecord},
        {"handletime", &ContactInfoData::handletime},
        {"isnewclient", &ContactInfoData::isnewclient},
        {"contacttime", &ContactInfoData::contacttime},
        {"lastupdatetime", &ContactInfoData::lastupdatetime},
        {"noUploaded", &ContactInfoData::noUploaded},
        {"isDirty", static_cast<bool ContactInfoData::*>(&ContactInfoData::isDirty)},
    };
    return map;
}
