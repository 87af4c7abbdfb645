#include "customers/CustomerBookListModel.h"

#include "customers/CustomerBookOrder.h"
#include "data/net/RKSHttpRequestCustomer.h"
#include "data/net/UserInfo.h"
#include "data/store/CalendarQueueDB.h"
#include "data/store/CustomerBookDB.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "shell/util/ReportManager.h"

#include <utility>

namespace {

// Resolved on the main thread; the store's reads may then run on any thread.
CustomerBookListModel::Reader storeReader() {
    return [store = DBHelperCustomerBook::sharedInstance()->customerBookDB()] {
        return store->getAllCustomersByTimeDesc();
    };
}

} // namespace

CustomerBookListModel::CustomerBookListModel(std::shared_ptr<CustomerBookUIData> data, QObject* parent)
    : CustomerBookListModel(std::move(data), Reader(), parent) {}

CustomerBookListModel::CustomerBookListModel(std::shared_ptr<CustomerBookUIData> data, Reader read,
                                             QObject* parent)
    : QObject(parent), data_(std::move(data)), read_(std::move(read)) {}

void CustomerBookListModel::setData(std::shared_ptr<CustomerBookUIData> data) {
    data_ = std::move(data);
    ++generation_;
    building_ = false;
    heldBack_.clear();
}

void CustomerBookListModel::loadDataFromDB() {
    building_ = true;
    const quint64 generation = ++generation_;
    announce(Kind::BuildStarted, Table::Recent);
    auto deliver =
        guarded(this, [this, generation, target = data_](std::shared_ptr<CustomerBookUIData> built) {
            if (generation == generation_ && target == data_) {
                finishBuild(target, std::move(*built));
            }
        });
    Dispatch::background([read = read_ ? read_ : storeReader(), deliver]() mutable {
        auto built = std::make_shared<CustomerBookUIData>();
        QList<Entry> entries;
        for (CustomerBookEntity& customer : read()) {
            entries.append(std::make_shared<CustomerBookEntity>(std::move(customer)));
        }
        built->generateDatas(entries);
        built->generateRecentDatas();
        built->generateGroups();
        Dispatch::main([deliver, built]() mutable { deliver(built); });
    });
}

void CustomerBookListModel::finishBuild(const std::shared_ptr<CustomerBookUIData>& target,
                                        CustomerBookUIData built) {
    *target = std::move(built);
    building_ = false;
    announce(Kind::TableReloaded, Table::Recent);
    announce(Kind::TableReloaded, Table::Level);
    announce(Kind::TableReloaded, Table::Letter);
    announce(Kind::IndexBarReloaded, Table::Level);
    announce(Kind::IndexBarReloaded, Table::Letter);
    const QList<std::function<void()>> held = std::exchange(heldBack_, {});
    for (const std::function<void()>& change : held) {
        change();
    }
    announce(Kind::BuildFinished, Table::Recent);
}

void CustomerBookListModel::whenIdle(std::function<void()> change) {
    if (building_) {
        heldBack_.append(std::move(change));
    } else {
        change();
    }
}

void CustomerBookListModel::announce(Kind kind, Table table, qsizetype section, qsizetype row) {
    Q_EMIT changed({kind, table, int(section), int(row)});
}

void CustomerBookListModel::insertCustomerToTimeList(const Entry& entry) {
    const qsizetype row = CustomerBookOrder::timeRow(data_->recentDatas, *entry);
    data_->recentDatas.insert(row, entry);
    announce(Kind::RowInserted, Table::Recent, 0, row);
}

void CustomerBookListModel::deleteCustomerFromTimeListData(const Entry& entry) {
    const qsizetype row = CustomerBookOrder::timeRowOf(data_->recentDatas, *entry);
    if (row < 0) {
        return;
    }
    data_->recentDatas.removeAt(row);
    announce(Kind::RowDeleted, Table::Recent, 0, row);
}

void CustomerBookListModel::insertCustomerToLevel(const Entry& entry) {
    const QString level = entry->showLevel();
    auto group = data_->levelDictionary.find(level);
    if (group != data_->levelDictionary.end()) {
        const qsizetype row = CustomerBookOrder::pinyinRow(*group, *entry);
        group->insert(row, entry);
        announce(Kind::RowInserted, Table::Level, data_->levelArray.indexOf(level), row);
    } else {
        data_->levelDictionary.insert(level, {entry});
        const qsizetype section = CustomerBookOrder::levelSection(data_->levelArray, level);
        data_->levelArray.insert(section, level);
        announce(Kind::SectionInserted, Table::Level, section);
    }
    announce(Kind::IndexBarReloaded, Table::Level);
}

void CustomerBookListModel::deleteCustomerFromLevelListData(const Entry& entry) {
    const QString level = entry->showLevel();
    const qsizetype section = data_->levelArray.indexOf(level);
    auto group = data_->levelDictionary.find(level);
    if (section < 0 || group == data_->levelDictionary.end()) {
        return;
    }
    const qsizetype row = CustomerBookOrder::pinyinRowOf(*group, *entry);
    if (row < 0) {
        return;
    }
    group->removeAt(row);
    announce(Kind::RowDeleted, Table::Level, section, row);
    if (group->isEmpty()) {
        data_->levelDictionary.erase(group);
        data_->levelArray.removeAt(section);
        announce(Kind::SectionDeleted, Table::Level, section);
        announce(Kind::IndexBarReloaded, Table::Level);
    }
}

void CustomerBookListModel::insertCustomerToLetterList(const Entry& entry) {
    const QString letter = entry->firstletter();
    auto group = data_->nameDictionary.find(letter);
    if (group != data_->nameDictionary.end()) {
        const qsizetype row = CustomerBookOrder::pinyinRow(*group, *entry);
        group->insert(row, entry);
        announce(Kind::RowInserted, Table::Letter, data_->nameLetter.indexOf(letter), row);
    } else {
        data_->nameDictionary.insert(letter, {entry});
        const qsizetype section = CustomerBookOrder::letterSection(data_->nameLetter, letter);
        data_->nameLetter.insert(section, letter);
        announce(Kind::SectionInserted, Table::Letter, section);
    }
    announce(Kind::IndexBarReloaded, Table::Letter);
}

void CustomerBookListModel::deleteCustomerFromLetterListData(const Entry& entry) {
    const QString letter = entry->firstletter();
    const qsizetype section = data_->nameLetter.indexOf(letter);
    auto group = data_->nameDictionary.find(letter);
    if (section < 0 || group == data_->nameDictionary.end()) {
        return;
    }
    const qsizetype row = CustomerBookOrder::pinyinRowOf(*group, *entry);
    if (row < 0) {
        return;
    }
    group->removeAt(row);
    announce(Kind::RowDeleted, Table::Letter, section, row);
    if (group->isEmpty()) {
        data_->nameDictionary.erase(group);
        data_->nameLetter.removeAt(section);
        announce(Kind::SectionDeleted, Table::Letter, section);
        announce(Kind::IndexBarReloaded, Table::Letter);
    }
}

void CustomerBookListModel::notifyLevelChange(const CustomerBookEntity& record) {
    whenIdle([this, record] { changeLevelOrder(record); });
}

void CustomerBookListModel::changeLevelOrder(const CustomerBookEntity& record) {
    const Entry entry = data_->levelFindObject(record.cid);
    if (!entry) {
        return;
    }
    deleteCustomerFromLevelListData(entry);
    entry->marklevel = record.marklevel;
    entry->tracestate = record.tracestate;
    insertCustomerToLevel(entry);
    announce(Kind::TableReloaded, Table::Level);
    announce(Kind::IndexBarReloaded, Table::Level);
}

void CustomerBookListModel::removeListed(qint64 cid) {
    const Entry removed = data_->datasRemoveObjectForCid(cid);
    if (!removed) {
        return;
    }
    deleteCustomerFromTimeListData(removed);
    deleteCustomerFromLevelListData(removed);
    deleteCustomerFromLetterListData(removed);
}

void CustomerBookListModel::modifyData(const Customers& batch) {
    whenIdle([this, batch] {
        Customers inserts;
        for (const CustomerBookEntity& entry : batch) {
            if (entry.cid == 0 || (entry.updateType != 0 && entry.updateType != 1)) {
                continue;
            }
            removeListed(entry.cid);
            inserts.removeIf(
                [cid = entry.cid](const CustomerBookEntity& queued) { return queued.cid == cid; });
            if (entry.updateType == 1) {
                inserts.append(entry);
            }
        }
        insertDatas(inserts);
    });
}

void CustomerBookListModel::insertDatas(const Customers& entries) {
    whenIdle([this, entries] {
        for (const CustomerBookEntity& customer : entries) {
            if (customer.cid != 0) {
                removeListed(customer.cid);
                insertEntry(std::make_shared<CustomerBookEntity>(customer));
            }
        }
    });
}

void CustomerBookListModel::insertEntry(const Entry& entry) {
    data_->datasAddObject(entry);
    insertCustomerToTimeList(entry);
    insertCustomerToLevel(entry);
    insertCustomerToLetterList(entry);
}

void CustomerBookListModel::generateTimeEvent() {
    DBHelper::sharedInstance()->calendarQueueDB()->getCustomerIDsWithValidEvent(
        this, [this, target = data_](QSet<qint64> cids) {
            if (target != data_) {
                return;
            }
            whenIdle([this, cids] {
                data_->generateTimeEvent(cids);
                announce(Kind::TableReloaded, Table::Recent);
                announce(Kind::TableReloaded, Table::Level);
                announce(Kind::TableReloaded, Table::Letter);
            });
        });
}

void CustomerBookListModel::deleteCustomer(const CustomerBookEntity& entry) {
    const std::optional<MUserInfo> user = UserInfo::User();
    const qint64 cid = entry.cid;
    RKSHttpRequestCustomer::postRemoveClientWithSid(user ? user->userId.value_or(0) : 0, cid,
                                                    guarded(this,
                                                            [this, cid](const QString& message) {
                                                                ReportManager::r_Event_DELSuccess();
                                                                whenIdle([this, cid] { removeListed(cid); });
                                                                answerDeleteLater(message);
                                                            }),
                                                    guarded(this, [this](const QString& message) {
                                                        ReportManager::r_Event_DELFailed();
                                                        answerDeleteLater(message);
                                                    }));
}

void CustomerBookListModel::answerDeleteLater(const QString& message) {
    Dispatch::after(1.0, this, [this, message] { Q_EMIT deleteAnswered(message); });
}
