/*
 * Builds a contact record out of the signed-in user, the customer's detail and the place the
 * contact was started from, and names the members that take part in the JSON form. Both public
 * merge functions go through one template, so a record has the same profile, clock and source
 * texts whichever kind of source it has. What differs is the source number they pass and the
 * overload of takeTimes that the source's type selects. The record is a filled copy that the
 * caller completes afterwards.
 */
#include "data/store/ContactInfoData.h"

#include "customers/CustomerBookEntity.h"
#include "customers/PendingMessageEntity.h"
#include "data/net/MUserInfo.h"
#include "detail/CustomerDetailEntity.h"
#include "platform/foundation/Clock.h"

#include <utility>

namespace {

// The times each kind of source adds.
void takeTimes(ContactInfoData& record, const CustomerBookEntity& entry) {
    record.contacttime = entry.contacttime;
    record.lastupdatetime = entry.lastupdatetime;
}

void takeTimes(ContactInfoData& record, const PendingMessageEntity& lead) {
    record.handletime = lead.handletime();
    record.isnewclient = lead.isnewclient;
}

// The texts a record takes from the customer's detail, under the same names.
using DetailText = std::pair<QString ContactInfoData::*, QString CustomerDetailEntity::*>;
// Only members that are a plain QString on both sides fit this table. The forecast level is
// optional in the detail, so merged() copies it by itself.
const DetailText detailTexts[]{
    {&ContactInfoData::name, &CustomerDetailEntity::name},
    {&ContactInfoData::alias, &CustomerDetailEntity::alias},
    {&ContactInfoData::phone, &CustomerDetailEntity::phone},
    {&ContactInfoData::telphone, &CustomerDetailEntity::telphone},
    {&ContactInfoData::marklevel, &CustomerDetailEntity::marklevel},
    {&ContactInfoData::tracestate, &CustomerDetailEntity::tracestate},
    {&ContactInfoData::mobilelocation, &CustomerDetailEntity::mobilelocation},
};

// Source needs a specname, a lasttracerecord and an overload of takeTimes; a further kind of
// source compiles once it has these three.
template <typename Source>
ContactInfoData merged(const MUserInfo& user, const Source& source, const CustomerDetailEntity& detail,
                       qint64 contactsource) {
    ContactInfoData record;
    record.contactsource = contactsource;
    // Without a user id the record keeps its default sid of -1.
    record.sid = user.userId.value_or(record.sid);
    record.cid = detail.cid;
    // Whole seconds, the milliseconds cut off: 1700000000999 becomes 1700000000.
    record.time = Clock::currentMSecs() / 1000;
    // The running time counts only together with the boot it was read in, so the two are set side
    // by side.
    record.runningTime = Clock::runningMSecs() / 1000;
    record.boot = Clock::bootId();
    record.sex = detail.sex;
    for (const auto& [field, detailField] : detailTexts) {
        record.*field = detail.*detailField;
    }
    // A detail without a forecast level leaves a null text here, as the record's own member is not
    // optional.
    record.forecastlevel = detail.forecastlevel.value_or(QString());
    record.specname = source.specname;
    record.lasttracerecord = source.lasttracerecord;
    takeTimes(record, source);
    return record;
}

} // namespace

const ContactInfoData::KeyMap& ContactInfoData::keyMap() {
    // Built at the first call and shared from then on. A member missing here stays out of the JSON
    // form, as sentUnanswered, runningTime and boot do. isDirty is declared in the base class, so
    // the address of it needs the cast to become a pointer to a member of ContactInfoData like the
    // other entries.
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

ContactInfoData ContactInfoData::mergeWithUser(const MUserInfo& user, const CustomerBookEntity& entry,
                                               const CustomerDetailEntity& detail) {
    // The contact time taken over here is the entry's stored one, until the caller sets the time
    // of the new contact.
    return merged(user, entry, detail, 1);
}

ContactInfoData ContactInfoData::mergeWithUser(const MUserInfo& user, const PendingMessageEntity& lead,
                                               const CustomerDetailEntity& detail) {
    return merged(user, lead, detail, 0);
}
