#include "customers/CustomerBookUIData.h"

#include "customers/CustomerBookOrder.h"

void CustomerBookUIData::generateDatas(const QList<Entry>& entries) {
    datas.clear();
    byCid_.clear();
    for (const Entry& entry : entries) {
        if (entry && entry->cid != 0 && !byCid_.contains(entry->cid)) {
            byCid_.insert(entry->cid, entry);
            datas.append(entry);
        }
    }
}

void CustomerBookUIData::generateRecentDatas() {
    recentDatas = datas.mid(0, kRecentLimit);
}

void CustomerBookUIData::generateGroups() {
    levelArray.clear();
    levelDictionary.clear();
    nameLetter.clear();
    nameDictionary.clear();
    for (const Entry& entry : datas) {
        const QString level = entry->showLevel();
        auto levelGroup = levelDictionary.find(level);
        if (levelGroup == levelDictionary.end()) {
            levelGroup = levelDictionary.insert(level, {});
            levelArray.append(level);
        }
        levelGroup->append(entry);
        const QString letter = entry->firstletter();
        auto letterGroup = nameDictionary.find(letter);
        if (letterGroup == nameDictionary.end()) {
            letterGroup = nameDictionary.insert(letter, {});
            nameLetter.append(letter);
        }
        letterGroup->append(entry);
    }
    for (QList<Entry>& group : levelDictionary) {
        CustomerBookOrder::sortByPinyin(group);
    }
    for (QList<Entry>& group : nameDictionary) {
        CustomerBookOrder::sortByPinyin(group);
    }
    CustomerBookOrder::sortLevels(levelArray);
    CustomerBookOrder::sortLetters(nameLetter);
}

bool CustomerBookUIData::datasAddObject(const Entry& entry) {
    if (!entry || entry->cid == 0 || byCid_.contains(entry->cid)) {
        return false;
    }
    datas.insert(CustomerBookOrder::timeRow(datas, *entry), entry);
    byCid_.insert(entry->cid, entry);
    return true;
}

CustomerBookUIData::Entry CustomerBookUIData::datasRemoveObjectForCid(qint64 cid) {
    const Entry entry = byCid_.take(cid);
    if (entry) {
        datas.removeAt(CustomerBookOrder::timeRowOf(datas, *entry));
    }
    return entry;
}

CustomerBookUIData::Entry CustomerBookUIData::levelFindObject(qint64 cid) const {
    return byCid_.value(cid);
}

void CustomerBookUIData::generateTimeEvent(const QSet<qint64>& cidsWithValidEvent) {
    for (const Entry& entry : std::as_const(datas)) {
        entry->hadEventLabel = cidsWithValidEvent.contains(entry->cid) ? 1 : 0;
    }
}
