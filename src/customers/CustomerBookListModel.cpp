#include "customers/CustomerBookListModel.h"

#include "data/net/RKSHttpRequestCustomer.h"
#include "data/net/UserInfo.h"
#include "data/store/CalendarQueueDB.h"
#include "data/store/CustomerBookDB.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "util/ReportManager.h"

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
    reloadTables();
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
    const qsizetype row = data_->addToRecent(entry);
    if (row < 0) {
        return;
    }
    announce(Kind::RowInserted, Table::Recent, 0, row);
    if (const qsizetype dropped = data_->trimRecent(); dropped >= 0) {
        announce(Kind::RowDeleted, Table::Recent, 0, dropped);
    }
}

void CustomerBookListModel::deleteCustomerFromTimeListData(const Entry& entry) {
    const qsizetype row = data_->removeFromRecent(entry);
    if (row < 0) {
        return;
    }
    announce(Kind::RowDeleted, Table::Recent, 0, row);
    if (const qsizetype back = data_->refillRecent(); back >= 0) {
        announce(Kind::RowInserted, Table::Recent, 0, back);
    }
}

void CustomerBookListModel::insertCustomerToLevel(const Entry& entry) {
    announceInserted(Table::Level, data_->addToLevels(entry));
}

void CustomerBookListModel::deleteCustomerFromLevelListData(const Entry& entry) {
    announceDeleted(Table::Level, data_->removeFromLevels(entry));
}

void CustomerBookListModel::insertCustomerToLetterList(const Entry& entry) {
    announceInserted(Table::Letter, data_->addToLetters(entry));
}

void CustomerBookListModel::deleteCustomerFromLetterListData(const Entry& entry) {
    announceDeleted(Table::Letter, data_->removeFromLetters(entry));
}

void CustomerBookListModel::announceInserted(Table table, const CustomerBookUIData::Place& place) {
    if (place.wholeSection) {
        announce(Kind::SectionInserted, table, place.section);
    } else {
        announce(Kind::RowInserted, table, place.section, place.row);
    }
    announce(Kind::IndexBarReloaded, table);
}

void CustomerBookListModel::announceDeleted(Table table, const CustomerBookUIData::Place& place) {
    if (!place.found()) {
        return;
    }
    announce(Kind::RowDeleted, table, place.section, place.row);
    if (place.wholeSection) {
        announce(Kind::SectionDeleted, table, place.section);
        announce(Kind::IndexBarReloaded, table);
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

CustomerBookListModel::Entry CustomerBookListModel::removeListed(qint64 cid) {
    const Entry removed = data_->datasRemoveObjectForCid(cid);
    if (removed) {
        deleteCustomerFromTimeListData(removed);
        deleteCustomerFromLevelListData(removed);
        deleteCustomerFromLetterListData(removed);
    }
    return removed;
}

void CustomerBookListModel::modifyData(const Customers& batch) {
    whenIdle([this, batch] {
        Customers inserts;
        ReminderMarks marks;
        for (const CustomerBookEntity& entry : batch) {
            if (entry.cid == 0 || (entry.updateType != 0 && entry.updateType != 1)) {
                continue;
            }
            if (const Entry removed = removeListed(entry.cid)) {
                marks.insert(removed->cid, removed->hadEventLabel);
            }
            inserts.removeIf(
                [cid = entry.cid](const CustomerBookEntity& queued) { return queued.cid == cid; });
            if (entry.updateType == 1) {
                inserts.append(entry);
            }
        }
        insertAll(inserts, marks);
    });
}

void CustomerBookListModel::insertDatas(const Customers& entries) {
    whenIdle([this, entries] { insertAll(entries, {}); });
}

void CustomerBookListModel::insertAll(const Customers& entries, ReminderMarks marks) {
    QList<qint64> inserted;
    for (const CustomerBookEntity& customer : entries) {
        if (customer.cid == 0) {
            continue;
        }
        if (const Entry removed = removeListed(customer.cid)) {
            marks.insert(removed->cid, removed->hadEventLabel);
        }
        auto entry = std::make_shared<CustomerBookEntity>(customer);
        entry->hadEventLabel = marks.value(customer.cid, customer.hadEventLabel);
        insertEntry(entry);
        inserted.append(customer.cid);
    }
    if (!inserted.isEmpty()) {
        refreshReminderMarks(inserted);
    }
}

void CustomerBookListModel::insertEntry(const Entry& entry) {
    data_->datasAddObject(entry);
    insertCustomerToTimeList(entry);
    insertCustomerToLevel(entry);
    insertCustomerToLetterList(entry);
}

void CustomerBookListModel::refreshReminderMarks(const QList<qint64>& cids) {
    whenRemindersRead([this, cids](const QSet<qint64>& withReminder) {
        bool changed = false;
        for (const qint64 cid : cids) {
            const Entry entry = data_->levelFindObject(cid);
            const int mark = withReminder.contains(cid) ? 1 : 0;
            if (entry && entry->hadEventLabel != mark) {
                entry->hadEventLabel = mark;
                changed = true;
            }
        }
        if (changed) {
            reloadTables();
        }
    });
}

void CustomerBookListModel::generateTimeEvent() {
    whenRemindersRead([this](const QSet<qint64>& withReminder) {
        data_->generateTimeEvent(withReminder);
        reloadTables();
    });
}

void CustomerBookListModel::whenRemindersRead(std::function<void(const QSet<qint64>&)> apply) {
    DBHelper::sharedInstance()->calendarQueueDB()->getCustomerIDsWithValidEvent(
        this, [this, target = data_, apply = std::move(apply)](QSet<qint64> withReminder) {
            if (target == data_) {
                whenIdle([apply, withReminder] { apply(withReminder); });
            }
        });
}

void CustomerBookListModel::reloadTables() {
    announce(Kind::TableReloaded, Table::Recent);
    announce(Kind::TableReloaded, Table::Level);
    announce(Kind::TableReloaded, Table::Letter);
}

void CustomerBookListModel::deleteCustomer(const CustomerBookEntity& entry) {
    const qint64 cid = entry.cid;
    RKSHttpRequestCustomer::postRemoveClientWithSid(UserInfo::signedInUserId(), cid,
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
