/*
 * Holds one customer's record in the book, filled by key map, from another book record or from a
 * pending lead. The display getters compute their answer from the current fields on each call and
 * store nothing, so they follow any of these fills without a refresh step. The two copies differ
 * in reach: one replaces the whole record except its dirty flag, the other sets a listed set of
 * fields.
 */
#include "customers/CustomerBookEntity.h"

#include "customers/CustomerDisplayRules.h"
#include "customers/CustomerJsonConverters.h"
#include "customers/PendingMessageEntity.h"
#include "platform/foundation/Clock.h"

const CustomerBookEntity::KeyMap& CustomerBookEntity::keyMap() {
    // Built once, on the first call, and shared by all entities. The full pinyin entries name
    // "name" and "alias" as well as their own keys, since their converter works from those texts.
    // The short pinyin, hadEventLabel and isDirty have no entry here.
    static const KeyMap map{
        {"cid", &CustomerBookEntity::cid},
        {"sex", &CustomerBookEntity::sex},
        {"name", &CustomerBookEntity::name},
        {"alias", &CustomerBookEntity::alias},
        {"phone", &CustomerBookEntity::phone},
        {"marklevel", &CustomerBookEntity::marklevel, nullptr, CustomerJsonConverters::levelText()},
        {"forecastlevel", &CustomerBookEntity::forecastlevel, nullptr, CustomerJsonConverters::levelText()},
        {"tracestate", &CustomerBookEntity::tracestate, nullptr, CustomerJsonConverters::stateText()},
        {"contacttime", &CustomerBookEntity::contacttime, nullptr, JsonConverters::millisecondsToSeconds()},
        {"specname", &CustomerBookEntity::specname},
        {"mobilelocation", &CustomerBookEntity::mobilelocation},
        {"lasttracerecord", &CustomerBookEntity::lasttracerecord},
        {"lastupdatetime", &CustomerBookEntity::lastupdatetime},
        {"nameFullPY", &CustomerBookEntity::nameFullPY, "name", CustomerJsonConverters::fullPinYin()},
        {"aliasFullPY", &CustomerBookEntity::aliasFullPY, "alias", CustomerJsonConverters::fullPinYin()},
    };
    return map;
}

QString CustomerBookEntity::showName() const { return CustomerDisplayRules::showName(alias, name); }

QString CustomerBookEntity::showLevel() const { return CustomerDisplayRules::showLevel(marklevel, forecastlevel); }

const QString& CustomerBookEntity::showPinYin() const { return CustomerDisplayRules::showPinYin(aliasFullPY, nameFullPY); }

QString CustomerBookEntity::firstletter() const {
    return CustomerDisplayRules::firstletter(aliasFullPY, nameFullPY);
}

void CustomerBookEntity::copyWithBookEntity(const CustomerBookEntity& other) {
    // Saved first because the assignment overwrites every field: a dirty record copied from a
    // clean one stays dirty.
    const bool keptDirty = isDirty;
    *this = other;
    isDirty = keptDirty;
}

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
    // The lead's own times are not taken: the contact counts as made now, in seconds, as the key
    // map's converter also yields.
    contacttime = Clock::currentMSecs() / 1000;
    // Reuses the value above, so both times are equal even if the clock ticks between the lines.
    // isDirty is left as it was.
    lastupdatetime = contacttime;
}
