#pragma once

#include "data/json/BaseData.h"
#include "detail/ContactDetailEntity.h"
#include "detail/DealEntity.h"
#include "detail/OrderDetailEntity.h"
#include "detail/TraceDetailEntity.h"

// One customer as the detail page shows it: the profile the salesperson edits and the four
// lists of the customer's records. Levels and the follow-up state are held as their texts.
// A key missing from the server's reply leaves its field unset; an unset list is empty.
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

    static const KeyMap& keyMap();

    QString showName() const;           // the alias when there is one, else the name
    QString deatailShowName() const;    // "alias(name)" when there is an alias, else the name
    QString showmobilelocation() const; // "未知" when empty
    QString showforecastlevel() const;  // "未知" when unset; an empty level stays empty
    bool hadData() const;               // at least one record in the four lists
};
