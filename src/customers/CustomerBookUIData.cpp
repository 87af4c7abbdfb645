/*
 * Builds the customer book's lists from a batch of entries, then changes them one customer at a
 * time. generateDatas comes first: it fills datas and the cid index, and generateRecentDatas and
 * generateGroups read datas as it stands. A later change touches just the list it is called on, so
 * the caller carries a customer through datas, the recent list, the levels and the letters in
 * turn. The two time-ordered lists each have a key list of the same length and order, so one row
 * number serves both.
 */
#include "customers/CustomerBookUIData.h"

#include "customers/ShorterSideShift.h"

// One way of grouping the book into sections: by level or by letter.
struct CustomerBookUIData::Grouping {
    // References into the book's own members: a Grouping made for a single call edits the real
    // section order and map in place. The two must hold the same names, or a section would have no
    // rows to show.
    QStringList& order;
    QMap<QString, CustomerSectionRows>& groups;
    qsizetype (*sectionFor)(const QStringList&, const QString&);
    QString (CustomerBookEntity::*groupOf)() const;

    Place add(const Entry& entry) {
        const QString name = ((*entry).*groupOf)();
        auto group = groups.find(name);
        if (group == groups.end()) {
            groups.insert(name, CustomerSectionRows({entry}, {CustomerBookOrder::pinyinKey(*entry)}));
            // Asked while order still lacks the name, so the answer is the index to insert at; the
            // sections from there on move down by one.
            const qsizetype section = sectionFor(order, name);
            order.insert(section, name);
            return {section, 0, true};
        }
        const qsizetype row = CustomerBookOrder::pinyinRow(*group, *entry);
        group->insert(row, entry, CustomerBookOrder::pinyinKey(*entry));
        return {order.indexOf(name), row, false};
    }

    Place remove(const Entry& entry) {
        const QString name = ((*entry).*groupOf)();
        auto group = groups.find(name);
        const qsizetype section = order.indexOf(name);
        if (group == groups.end() || section < 0) {
            return {};
        }
        const qsizetype row = CustomerBookOrder::pinyinRowOf(*group, *entry);
        if (row < 0) {
            return {};
        }
        // No group stays behind empty: with its last row, its name leaves both the map and order.
        // Taking the only row of section 2 answers {2, 0, true}, and the former section 3 becomes
        // 2.
        group->removeAt(row);
        if (!group->isEmpty()) {
            return {section, row, false};
        }
        groups.erase(group);
        order.removeAt(section);
        return {section, row, true};
    }

    // The groups from the entries in one pass, each sorted once.
    void build(const QList<Entry>& entries, void (*sortSections)(QStringList&)) {
        order.clear();
        groups.clear();
        QHash<QString, QList<Entry>> gathered;
        for (const Entry& entry : entries) {
            const QString name = ((*entry).*groupOf)();
            auto group = gathered.find(name);
            if (group == gathered.end()) {
                group = gathered.insert(name, {});
                // A name enters order when it first turns up, so it is listed once; sortSections
                // puts the names in section order at the end.
                order.append(name);
            }
            group->append(entry);
        }
        for (auto group = gathered.begin(); group != gathered.end(); ++group) {
            CustomerBookOrder::sortByPinyin(*group);
            groups.insert(group.key(), CustomerSectionRows(*group, CustomerBookOrder::pinyinKeys(*group)));
        }
        sortSections(order);
    }
};

CustomerBookUIData::Grouping CustomerBookUIData::levels() {
    return {levelArray, levelDictionary, &CustomerBookOrder::levelSection, &CustomerBookEntity::showLevel};
}

CustomerBookUIData::Grouping CustomerBookUIData::letters() {
    return {nameLetter, nameDictionary, &CustomerBookOrder::letterSection, &CustomerBookEntity::firstletter};
}

void CustomerBookUIData::generateDatas(const QList<Entry>& entries) {
    datas.clear();
    byCid_.clear();
    for (const Entry& entry : entries) {
        // The first entry of a cid wins: cids 7, 0, 7, 9 leave 7 and 9.
        if (entry && entry->cid != 0 && !byCid_.contains(entry->cid)) {
            byCid_.insert(entry->cid, entry);
            datas.append(entry);
        }
    }
    // Nothing is sorted here: the entries should come newest first, and the keys follow the order
    // given.
    datasKeys_ = CustomerBookOrder::timeKeys(datas);
}

void CustomerBookUIData::generateRecentDatas() {
    // A book of fewer than 500 customers is taken whole.
    recentDatas = datas.mid(0, kRecentLimit);
    recentKeys_ = datasKeys_.mid(0, kRecentLimit);
}

void CustomerBookUIData::generateGroups() {
    levels().build(datas, &CustomerBookOrder::sortLevels);
    letters().build(datas, &CustomerBookOrder::sortLetters);
}

bool CustomerBookUIData::datasAddObject(const Entry& entry) {
    if (!entry || entry->cid == 0 || byCid_.contains(entry->cid)) {
        return false;
    }
    // Found before either list grows, so the entry and its key land at the same index.
    const qsizetype row = CustomerBookOrder::timeRow(datasKeys_, *entry);
    ShorterSideShift::insert(datas, row, entry);
    ShorterSideShift::insert(datasKeys_, row, CustomerBookOrder::timeKey(*entry));
    byCid_.insert(entry->cid, entry);
    return true;
}

CustomerBookUIData::Entry CustomerBookUIData::datasRemoveObjectForCid(qint64 cid) {
    // An unknown cid gives null here, and the lists are then left as they are.
    const Entry entry = byCid_.take(cid);
    if (entry) {
        qsizetype row = CustomerBookOrder::timeRowOf(datasKeys_, datas, *entry);
        if (row < 0) {
            // Entries given out of time order are not found by their time: found by identity,
            // the listed entry still leaves, and no row outside the list is moved.
            row = datas.indexOf(entry);
        }
        ShorterSideShift::removeAt(datas, row);
        ShorterSideShift::removeAt(datasKeys_, row);
    }
    return entry;
}

CustomerBookUIData::Entry CustomerBookUIData::levelFindObject(qint64 cid) const {
    return byCid_.value(cid);
}

void CustomerBookUIData::generateTimeEvent(const QSet<qint64>& cidsWithValidEvent) {
    for (const Entry& entry : std::as_const(datas)) {
        // Written in both cases, so a mark from an earlier call is cleared. The entries are
        // shared, so the other lists show the new value without being rebuilt.
        entry->hadEventLabel = cidsWithValidEvent.contains(entry->cid) ? 1 : 0;
    }
}

// The recent list is always the head of datas, so a row's place in it is its place in datas:
// found among its own 500 keys, with no look at the rest of the book.
qsizetype CustomerBookUIData::addToRecent(const Entry& entry) {
    const qsizetype row = CustomerBookOrder::timeRow(recentKeys_, *entry);
    // Row 500 would be the 501st. A lower row goes in even when the list is full, leaving 501 rows
    // until trimRecent runs.
    if (row >= kRecentLimit) {
        return -1;
    }
    ShorterSideShift::insert(recentDatas, row, entry);
    ShorterSideShift::insert(recentKeys_, row, CustomerBookOrder::timeKey(*entry));
    return row;
}

qsizetype CustomerBookUIData::removeFromRecent(const Entry& entry) {
    qsizetype row = CustomerBookOrder::timeRowOf(recentKeys_, recentDatas, *entry);
    if (row < 0) {
        // As in datas: an entry given out of time order is found by identity.
        row = recentDatas.indexOf(entry);
    }
    if (row >= 0) {
        ShorterSideShift::removeAt(recentDatas, row);
        ShorterSideShift::removeAt(recentKeys_, row);
    }
    return row;
}

qsizetype CustomerBookUIData::trimRecent() {
    if (recentDatas.size() <= kRecentLimit) {
        return -1;
    }
    // One addToRecent puts a full list at most one row over, so the row dropped is index 500, the
    // one answered.
    recentDatas.removeLast();
    recentKeys_.removeLast();
    return kRecentLimit;
}

qsizetype CustomerBookUIData::refillRecent() {
    const qsizetype row = recentDatas.size();
    // The next row of datas is the one to bring back, provided datas has already lost the removed
    // customer. With 800 customers, removing row 3 leaves 499 recent rows, and datas.at(499) is
    // the former row 500. Were the removed customer still in datas, index 499 would repeat the
    // last row shown.
    if (row >= kRecentLimit || row >= datas.size()) {
        return -1;
    }
    recentDatas.append(datas.at(row));
    recentKeys_.append(datasKeys_.at(row));
    return row;
}

CustomerBookUIData::Place CustomerBookUIData::addToLevels(const Entry& entry) {
    return levels().add(entry);
}

CustomerBookUIData::Place CustomerBookUIData::removeFromLevels(const Entry& entry) {
    return levels().remove(entry);
}

CustomerBookUIData::Place CustomerBookUIData::addToLetters(const Entry& entry) {
    return letters().add(entry);
}

CustomerBookUIData::Place CustomerBookUIData::removeFromLetters(const Entry& entry) {
    return letters().remove(entry);
}
