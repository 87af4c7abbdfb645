#pragma once

#include <QRandomGenerator>
#include <QString>

class FakeData;

// Fills a data set with what the customer detail, the deal paperwork and the user center show:
// the car catalogue, system notices, the salespeople's stores, purchase codes, and for every
// customer a profile and a timeline of orders, contacts, follow-ups and deals over months.
// Customers and leads that already have theirs are left alone, so it can run again after more
// customers were added.
class FakeSalesHistory {
public:
    static const QString kDemoPurchaseCode; // a purchase code not checked yet
    static const QString kDemoBuyerPhone;   // the phone it was sent to

    static void fill(FakeData& data, QRandomGenerator& random);
    // A customer worked for a long time: `count` records of every kind (orders, calls and SMS of
    // their salesperson and of colleagues, follow-ups, deals) over the year before `beforeMs`.
    static void addOlderRecords(FakeData& data, qint64 customerId, int count, qint64 beforeMs,
                                QRandomGenerator& random);
};
