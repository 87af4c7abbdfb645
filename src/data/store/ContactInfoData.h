#pragma once

#include "data/json/BaseData.h"

class CustomerBookEntity;
class CustomerDetailEntity;
class MUserInfo;
class PendingMessageEntity;

#include <QString>

#include <optional>

// A contact record: the salesperson called or texted a customer from the app. Made on the
// device, sent at once, and queued in the contact queue when that send fails for lack of a
// network. Numbers that may be unset are optional; the ids and the time read -1 when unset.
// Its JSON form, keyed by property name, is what the log upload sends of a waiting record.
class ContactInfoData : public BaseData<ContactInfoData> {
public:
    std::optional<qint64> ID; // the queue row's id; set only on a record read from the queue
    qint64 sid = -1;
    qint64 cid = -1;
    qint64 time = -1;                      // whole seconds since 1970
    std::optional<qint64> contacttype;     // 1 call, 2 SMS
    std::optional<qint64> errorcode;       // failure code of the send that queued the record
    std::optional<qint64> contactsource;   // 1 made from a customer-book entry, 0 from a lead
    std::optional<qint64> sex;
    QString name;
    QString alias;
    QString phone;
    QString telphone;
    QString marklevel;
    QString forecastlevel;
    QString tracestate;
    QString mobilelocation;
    QString specname;
    QString lasttracerecord;
    std::optional<qint64> handletime; // seconds since 1970
    std::optional<qint64> isnewclient;
    std::optional<qint64> contacttime; // whole seconds since 1970; the record's key in the queue
    std::optional<qint64> lastupdatetime;
    bool noUploaded = false; // the record waits in the queue
    // An upload of the record went out and no answer came (time-out, connection lost): the
    // server may hold it already, so it is looked for there before it is sent again.
    bool sentUnanswered = false;
    // When it was made on the running clock (whole seconds, Clock::runningMSecs) and the boot
    // that clock belongs to: the upload rule's time of it, which no setting of the wall clock
    // moves. Unset on a record no queue or page made.
    std::optional<qint64> runningTime;
    QString boot;

    static const KeyMap& keyMap();

    // A record of contacting a customer now (whole seconds), made by the signed-in user: the
    // customer's profile from the detail, the rest from the book entry (contactsource 1) or
    // the pending lead (contactsource 0). The caller sets the contact type and the contact
    // time; the queue fields stay unset.
    static ContactInfoData mergeWithUser(const MUserInfo& user, const CustomerBookEntity& entry,
                                         const CustomerDetailEntity& detail);
    static ContactInfoData mergeWithUser(const MUserInfo& user, const PendingMessageEntity& lead,
                                         const CustomerDetailEntity& detail);
};
