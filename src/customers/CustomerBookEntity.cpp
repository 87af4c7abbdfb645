#include "customers/CustomerBookEntity.h"

#include "customers/CustomerDisplayRules.h"
#include "customers/PendingMessageEntity.h"
#include "platform/foundation/Clock.h"

QString CustomerBookEntity::showName() const { return CustomerDisplayRules::showName(alias, name); }

QString CustomerBookEntity::showLevel() const { return CustomerDisplayRules::showLevel(marklevel, forecastlevel); }

QString CustomerBookEntity::showPinYin() const { return CustomerDisplayRules::showPinYin(aliasFullPY, nameFullPY); }

QString CustomerBookEntity::firstletter() const {
    return CustomerDisplayRules::firstletter(aliasFullPY, nameFullPY);
}

void CustomerBookEntity::copyWithBookEntity(const CustomerBookEntity& other) { *this = other; }

void CustomerBookEntity::copyWithPendingEntity(const PendingMessageEntity& lead) {
    cid = lead.cid;
    sex = lead.sex;
    name = lead.name;
    alias = lead.alias;
    phone = lead.phone;
    marklevel = lead.marklevel;
    forecastlevel = lead.forecastlevel;
    hadEventLabel = lead.hasEventLabel;
    tracestate = lead.tracestate;
    specname = lead.specname;
    lasttracerecord = lead.lasttracerecord;
    mobilelocation = lead.mobilelocation;
    nameFullPY = lead.nameFullPY;
    nameShortPY = lead.nameShortPY;
    aliasFullPY = lead.aliasFullPY;
    aliasShortPY = lead.aliasShortPY;
    contacttime = Clock::currentMSecs() / 1000;
    lastupdatetime = contacttime;
}
