#pragma once

#include "customers/CustomerBookChange.h"
#include "customers/CustomerBookUIData.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

// The customer book's recent, level and letter lists as a model without widgets. It builds the
// lists from the store off the main thread and keeps them current one row at a time, announcing
// each table effect through changed() once the lists hold it. Main thread only.
class CustomerBookListModel : public QObject {
    Q_OBJECT
public:
    using Entry = CustomerBookUIData::Entry;
    using Customers = QList<CustomerBookEntity>;
    // Reads every customer, newest contact first; runs on the background pool.
    using Reader = std::function<Customers()>;

    // Reads the signed-in user's customer-book store.
    explicit CustomerBookListModel(std::shared_ptr<CustomerBookUIData> data, QObject* parent = nullptr);
    CustomerBookListModel(std::shared_ptr<CustomerBookUIData> data, Reader read, QObject* parent = nullptr);

    std::shared_ptr<CustomerBookUIData> data() const { return data_; }
    // Replaces the lists (sign-out): a build still running is dropped, and so are the changes
    // held back for it.
    void setData(std::shared_ptr<CustomerBookUIData> data);
    bool isBuilding() const { return building_; }

    // Full build into fresh lists on the background pool, swapped in on the main thread.
    // Batches and level changes arriving meanwhile are held back and applied after the swap.
    void loadDataFromDB();

    void insertCustomerToTimeList(const Entry& entry);
    void deleteCustomerFromTimeListData(const Entry& entry);
    void insertCustomerToLevel(const Entry& entry);
    void deleteCustomerFromLevelListData(const Entry& entry);
    void insertCustomerToLetterList(const Entry& entry);
    void deleteCustomerFromLetterListData(const Entry& entry);

    // A follow-up changed the customer's level and state (record: cid, marklevel, tracestate).
    void notifyLevelChange(const CustomerBookEntity& record);
    void changeLevelOrder(const CustomerBookEntity& record);

    // Type 1 replaces or inserts, type 0 removes, other types and entries without cid are
    // skipped. A cid named more than once ends as its last entry says.
    void modifyData(const Customers& batch);
    // New customers into every list; a listed cid is replaced. Their reminder marks are then
    // read from the reminder store off the main thread, and the tables reload when a mark
    // changed.
    void insertDatas(const Customers& entries);

    // Marks the customers whose latest reminder is still ahead, read from the reminder store
    // off the main thread in one pass; the three tables then reload to show the marks. For
    // after every reminder change.
    void generateTimeEvent();

    // Asks the server to delete the customer. On success it leaves the lists (when still
    // listed); the store changes only through the downloads. One second after the answer,
    // deleteAnswered() carries the message that replaces the screen's waiting prompt.
    void deleteCustomer(const CustomerBookEntity& entry);

Q_SIGNALS:
    void changed(const CustomerBookChange& change);
    void deleteAnswered(const QString& message);

private:
    using Kind = CustomerBookChange::Kind;
    using Table = CustomerBookChange::Table;

    void announce(Kind kind, Table table, qsizetype section = -1, qsizetype row = -1);
    void announceInserted(Table table, const CustomerBookUIData::Place& place);
    // The row first, then its section when the row was the last of it.
    void announceDeleted(Table table, const CustomerBookUIData::Place& place);
    // Reminder marks of customers taken out of the lists, by cid.
    using ReminderMarks = QHash<qint64, int>;

    Entry removeListed(qint64 cid);
    // A customer replaced by a batch keeps its mark until the reminder store has been read.
    void insertAll(const Customers& entries, ReminderMarks marks);
    void insertEntry(const Entry& entry);
    void refreshReminderMarks(const QList<qint64>& cids);
    // Reads the customers with a reminder still ahead off the main thread; the lists are then
    // changed when no build runs, and only if they are still this model's.
    void whenRemindersRead(std::function<void(const QSet<qint64>&)> apply);
    void reloadTables();
    void answerDeleteLater(const QString& message);
    void finishBuild(const std::shared_ptr<CustomerBookUIData>& target, CustomerBookUIData built);
    // Runs now, or after the running build.
    void whenIdle(std::function<void()> change);

    std::shared_ptr<CustomerBookUIData> data_;
    Reader read_;
    bool building_ = false;
    quint64 generation_ = 0;
    QList<std::function<void()>> heldBack_;
};
