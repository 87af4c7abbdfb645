#pragma once

#include "data/json/BaseData.h"
#include "detail/ContactDetailEntity.h"
#include "detail/DealEntity.h"
#include "detail/DetailRecord.h"
#include "detail/OrderDetailEntity.h"
#include "detail/TraceDetailEntity.h"

class CustomerBookEntity;
class PendingMessageEntity;

// One customer as the detail page shows it: the profile the salesperson edits, the four
// lists of the customer's records, and the timeline that merges them with the customer's
// records still waiting in the upload queues. Levels and the follow-up state are held as
// their texts. A key missing from the server's reply leaves its field unset; an unset list
// is empty.
class CustomerDetailEntity : public BaseData<CustomerDetailEntity> {
public:
    qint64 cid = 0;
    std::optional<qint64> sex;
    QString name;
    QString alias; // the salesperson's own name for the customer
    QString phone;
    QString marklevel;
    std::optional<QString> forecastlevel;
    QString tracestate;
    QString mobilelocation; // where the mobile number is registered
    QString telphone;       // landline
    QString qq;
    QString wechat;
    std::optional<double> budget;
    // Choice codes of the profile form.
    std::optional<qint64> scarbuystate;
    std::optional<qint64> haslicence;
    std::optional<qint64> scarfondtype;
    std::optional<qint64> drivingyearstate;
    QList<OrderDetailEntity> orderdetails;
    QList<ContactDetailEntity> contactdetails;
    QList<TraceDetailEntity> clienttracedetails;
    QList<DealEntity> turnoverdetails;
    // The timeline: its records in time order, then the same with a date line before each day.
    QList<DetailRecord> mergedDetails;
    QList<DetailRecord> mergedDetailsHadData;

    static const KeyMap& keyMap();

    // The customer of a book entry or a pending lead, before the server's copy arrives: the
    // profile the header shows, no records.
    static CustomerDetailEntity initWithCustomerBookEntity(const CustomerBookEntity& entry);
    static CustomerDetailEntity initWithPendingMessageEntity(const PendingMessageEntity& lead);

    // Rebuilds mergedDetails: the four lists, then the customer's queued follow-ups and
    // contacts, by time; records of equal time keep that order. Ids and times stay 64-bit.
    void mergeDetails(const QList<TraceDetailEntity>& queuedTraces,
                      const QList<ContactInfoData>& queuedContacts);
    // Rebuilds mergedDetailsHadData from mergedDetails, with a date line before each new day
    // of the device's time zone.
    void insertData();
    // For a record about to be appended: when its day differs from that of the last record
    // (of time 0 on an empty timeline), the new date line, also appended to
    // mergedDetailsHadData; else null. The record itself is added by insertTraceData.
    std::shared_ptr<TimeDetailEntity> insertDataEntity(const DetailRecord& record);
    void insertTraceData(const DetailRecord& record);

    QString showName() const;           // the alias when there is one, else the name
    QString deatailShowName() const;    // "alias(name)" when there is an alias, else the name
    QString showmobilelocation() const; // "未知" when empty
    QString showforecastlevel() const;  // "未知" when unset; an empty level stays empty
    bool hadData() const;               // at least one record in the four lists
};
