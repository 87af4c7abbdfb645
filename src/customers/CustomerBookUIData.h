#pragma once

#include "customers/CustomerBookEntity.h"
#include "customers/CustomerBookOrder.h"
#include "customers/CustomerSectionRows.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <memory>

// The customer book's in-memory lists behind the recent, level and letter tables. The lists
// share their entries: one customer is one entry, held by every list it appears in.
// The maps serve lookups only; levelArray and nameLetter carry the section order.
// The lists are read freely but changed only through the operations below, which keep each
// list's sort keys beside it. A level or letter section is held in chunks, so one change moves
// few rows however many customers share its level or letter.
class CustomerBookUIData {
public:
    using Entry = std::shared_ptr<CustomerBookEntity>;
    static constexpr qsizetype kRecentLimit = 500;

    // Where a row went or came from. A section that was opened or closed for it is reported
    // instead of the row.
    struct Place {
        qsizetype section = -1;
        qsizetype row = -1;
        bool wholeSection = false;
        bool found() const { return section >= 0; }
    };

    QList<Entry> datas;       // every customer, newest contact first
    QList<Entry> recentDatas; // rows of the recent table
    QStringList levelArray;   // display levels that have customers, in section order
    QMap<QString, CustomerSectionRows> levelDictionary;
    QStringList nameLetter; // first letters that have customers, in section order
    QMap<QString, CustomerSectionRows> nameDictionary;

    // datas becomes the entries, in their order; an entry without cid, or with a cid already
    // given, is left out.
    void generateDatas(const QList<Entry>& entries);
    // The first kRecentLimit of datas.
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

    // The recent list is the first 500 of datas, as a full build makes it; datas changes first,
    // then the recent list follows one row at a time, each step a state a table can show.
    // The row the entry takes in the recent list (-1 when it falls beyond the 500), or where it
    // left it (-1 when it was not there).
    qsizetype addToRecent(const Entry& entry);
    qsizetype removeFromRecent(const Entry& entry);
    // After a row came in: the row that leaves the end of a recent list past 500, or -1.
    qsizetype trimRecent();
    // After a row left: the row of datas that comes back at the end of the recent list, or -1.
    qsizetype refillRecent();
    // The entry under its display level, or its first letter. Removing needs the entry's keys
    // as they were when it was added; an entry that is not there leaves a place not found.
    Place addToLevels(const Entry& entry);
    Place removeFromLevels(const Entry& entry);
    Place addToLetters(const Entry& entry);
    Place removeFromLetters(const Entry& entry);

private:
    using Keys = CustomerBookOrder::Keys;
    struct Grouping;
    Grouping levels();
    Grouping letters();

    QHash<qint64, Entry> byCid_;
    Keys datasKeys_;
    Keys recentKeys_;
};
