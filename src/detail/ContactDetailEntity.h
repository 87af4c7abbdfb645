#pragma once

#include "data/json/BaseData.h"

class ContactInfoData;

// A contact with the customer: a call, an SMS, an assignment, a forwarding or another contact.
class ContactDetailEntity : public BaseData<ContactDetailEntity> {
public:
    qint64 ID = -1;             // -1 for a record made on the device
    qint64 time = 0;            // whole seconds since 1970
    QString timeHHmm;           // its time of day
    std::optional<qint64> type; // 1 call, 2 SMS, 3 offline, 5 group purchase, 6 assigned, 7 forwarded,
                                // 8 came to the store, 10 other
    QString desc;
    QString srcSalesName; // who made the contact, or assigned or forwarded the customer
    std::optional<qint64> srcSalesID;
    QString desSalesName; // to whom the customer was assigned or forwarded
    std::optional<qint64> desSalesID;
    bool noUploaded = false; // the record waits in the contact queue

    static const KeyMap& keyMap();

    // The timeline's line of a contact made on the device by the signed-in salesperson
    // (`userName`): no server id yet, at the record's contact time, of its contact type.
    static ContactDetailEntity initWithContactInfoData(const ContactInfoData& record,
                                                       const QString& userName);
};
