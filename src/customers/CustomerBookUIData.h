#pragma once

#include "customers/CustomerBookEntity.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <memory>

// The customer book's in-memory lists behind the recent, level and letter tables. The lists
// share their entries: one customer is one entry, held by every list it appears in.
// The maps serve lookups only; levelArray and nameLetter carry the section order.
class CustomerBookUIData {
public:
    using Entry = std::shared_ptr<CustomerBookEntity>;
    static constexpr qsizetype kRecentLimit = 500;

    QList<Entry> datas;       // every customer, newest contact first
    QList<Entry> recentDatas; // rows of the recent table
    QStringList levelArray;   // display levels that have customers, in section order
    QMap<QString, QList<Entry>> levelDictionary;
    QStringList nameLetter; // first letters that have customers, in section order
    QMap<QString, QList<Entry>> nameDictionary;

    // datas becomes the entries, in their order; an entry without cid, or with a cid already
    // given, is left out.
    void generateDatas(const QList<Entry>& entries);
    // The first 500 of datas.
    void generateRecentDatas();
    // The level and letter lists from datas in one pass, each group sorted once.
    void generateGroups();
    // Into datas before the first older contact. False, and nothing added, for an entry
    // without cid or with a cid that is already listed.
    bool datasAddObject(const Entry& entry);
    // Removes and answers the entry with that cid from datas; null when there is none.
    Entry datasRemoveObjectForCid(qint64 cid);
    // The listed entry with that cid, or null.
    Entry levelFindObject(qint64 cid) const;
    // Marks exactly the customers in the set as having a reminder still ahead.
    void generateTimeEvent(const QSet<qint64>& cidsWithValidEvent);

private:
    QHash<qint64, Entry> byCid_;
};
