#pragma once

#include "customers/PendingMessageEntity.h"
#include "data/net/MResult.h"

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

// The leads of a pending-leads reply as the device may keep them. An entry gives a lead when it
// maps and names a positive customer id not named before (of a customer id given twice, the
// first entry is kept); any other entry is skipped. The list is refused whole, and the leads
// kept before stay, when it holds more than kMaxLeads entries or when it holds entries and none
// of them gives a lead: a sound list that the server meant to be empty comes as an empty one.
// A reply's result of null is the server's "no leads"; a result that is there but holds no
// list is malformed, and refused too.
class PendingLeadList {
public:
    // A dealership assigns a salesperson some hundreds of leads at the most; a list a hundred
    // times that long is a server fault, and rewriting the store with it would hold the main
    // thread's view of the leads up for seconds.
    static constexpr qsizetype kMaxLeads = 10000;

    QList<PendingMessageEntity> leads;
    QStringList skipped; // why each entry left out was left out, in list order
    QString refusal;     // why the whole list is refused; empty when it may be stored

    static PendingLeadList fromList(const QJsonArray& list);
    // The leads of a reply's result; nothing stands for a result of null.
    static PendingLeadList fromResult(const std::optional<MResult>& result);

    bool isRefused() const { return !refusal.isEmpty(); }
};
