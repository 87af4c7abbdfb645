#pragma once

#include "customers/CustomerBookEntity.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <memory>

// The customer book's in-memory lists behind the recent, level and letter tables. The lists
// share their entries: one customer is one entry, held by every list it appears in.
class CustomerBookUIData {
public:
    using Entry = std::shared_ptr<CustomerBookEntity>;

    QList<Entry> datas;       // every customer, newest contact first
    QList<Entry> recentDatas; // rows of the recent table
    QStringList levelArray;   // display levels that have customers, in section order
    QMap<QString, QList<Entry>> levelDictionary;
    QStringList nameLetter; // first letters that have customers, in section order
    QMap<QString, QList<Entry>> nameDictionary;
};
