#include "customers/PendingMessageEntity.h"

#include "customers/CustomerDisplayRules.h"
#include "customers/CustomerJsonConverters.h"

const PendingMessageEntity::KeyMap& PendingMessageEntity::keyMap() {
    static const KeyMap map{
        {"cid", &PendingMessageEntity::cid},
        {"sex", &PendingMessageEntity::sex},
        {"name", &PendingMessageEntity::name},
        {"alias", &PendingMessageEntity::alias},
        {"phone", &PendingMessageEntity::phone},
        {"marklevel", &PendingMessageEntity::marklevel, nullptr, CustomerJsonConverters::levelText()},
        {"forecastlevel", &PendingMessageEntity::forecastlevel, nullptr, CustomerJsonConverters::levelText()},
        {"tracestate", &PendingMessageEntity::tracestate, nullptr, CustomerJsonConverters::stateText()},
        {"mobilelocation", &PendingMessageEntity::mobilelocation},
        {"specname", &PendingMessageEntity::specname},
        {"lasttracerecord", &PendingMessageEntity::lasttracerecord},
        {"handletime", &PendingMessageEntity::handletimeMilliseconds_},
        {"isnewclient", &PendingMessageEntity::isnewclient},
        {"nameFullPY", &PendingMessageEntity::nameFullPY, "name", CustomerJsonConverters::fullPinYin()},
        {"aliasFullPY", &PendingMessageEntity::aliasFullPY, "alias", CustomerJsonConverters::fullPinYin()},
    };
    return map;
}

QString PendingMessageEntity::showName() const { return CustomerDisplayRules::showName(alias, name); }

QString PendingMessageEntity::showLevel() const {
    return CustomerDisplayRules::showLevel(marklevel, forecastlevel);
}

QString PendingMessageEntity::firstletter() const {
    return CustomerDisplayRules::firstletter(aliasFullPY, nameFullPY);
}
