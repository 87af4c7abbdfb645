#pragma once

#include "customers/CustomerBookEntity.h"
#include "data/store/DatabaseTable.h"
#include "data/store/TablePinyin.h"

#include <QList>
#include <QStringList>

#include <optional>

// The device's copy of the salesperson's whole customer book, written only by the download.
// A customer is identified by its cid; a write updates the rows of a known cid and inserts an
// unknown one. Multi-row writes are all or nothing.
class CustomerBookDB : public DatabaseTable, public TablePinyin {
public:
    using DatabaseTable::DatabaseTable;
    using Customers = QList<CustomerBookEntity>;
    using Customer = std::optional<CustomerBookEntity>; // nothing when there is none

    // The customers of a list grouped by a key: groups[i] holds, in list order, the customers
    // of keys[i].
    struct CustomerGroups {
        QStringList keys;
        QList<Customers> groups;
    };

    // In one transaction, in list order: updates every column of the rows with the record's
    // cid, or inserts it. Linear in the size of the table and the list. False (and nothing
    // written) when any statement fails or the store is closed.
    bool modifyCustomerList(const Customers& customers) const;
    // In one transaction, deletes the rows of every listed cid; unknown cids change nothing.
    bool deleteCustomerList(const Customers& customers) const;
    // A download's changes in one transaction: every row removed first when `clearFirst`,
    // then the modified customers written as by modifyCustomerList, then the deleted ones
    // removed, so a customer in both lists ends deleted. All or nothing.
    bool writeDownloadedChanges(bool clearFirst, const Customers& modified, const Customers& deleted) const;
    // Deletes every row; later row keys keep rising.
    bool clearCustomer() const;

    // Counts the customer as contacted now (whole seconds), then writes it as
    // addCustomerForOfflineContactedQueue does.
    bool addCustomer(const CustomerBookEntity& customer) const;
    void addCustomer(const CustomerBookEntity& customer, QObject* context,
                     std::function<void(bool)> done) const;
    // Updates the rows of the customer's cid, or inserts it when there is none.
    bool addCustomerForOfflineContactedQueue(const CustomerBookEntity& customer) const;
    void addCustomerForOfflineContactedQueue(const CustomerBookEntity& customer, QObject* context,
                                             std::function<void(bool)> done) const;
    // Inserts every customer in one transaction without looking for its cid: for filling an
    // empty book, since a known cid gets a second row.
    bool addCustomerList(const Customers& customers) const;
    void addCustomerList(const Customers& customers, QObject* context, std::function<void(bool)> done) const;
    // In one transaction, updates the rows of every listed cid; unknown cids change nothing.
    bool updateCustomerList(const Customers& customers) const;
    void updateCustomerList(const Customers& customers, QObject* context,
                            std::function<void(bool)> done) const;
    // Deletes the rows of the customer id; true also when it had none.
    bool completelyDeleteCustomer(qint64 cid) const;
    void completelyDeleteCustomer(qint64 cid, QObject* context, std::function<void(bool)> done) const;
    bool updateContacttime(qint64 contacttime, qint64 cid) const;
    void updateContacttime(qint64 contacttime, qint64 cid, QObject* context,
                           std::function<void(bool)> done) const;

    // The last row, in table order, with that phone or that cid.
    Customer customerForPhone(const QString& phone) const;
    void customerForPhone(const QString& phone, QObject* context, std::function<void(Customer)> done) const;
    Customer customerForCId(qint64 cid) const;
    void customerForCId(qint64 cid, QObject* context, std::function<void(Customer)> done) const;
    // Those of `names` that the book holds for a customer with another phone than `phone`.
    void namesOfOtherPhones(const QStringList& names, const QString& phone, QObject* context,
                            std::function<void(QStringList)> done) const;
    qint64 getCustomerCount() const;
    void getCustomerCount(QObject* context, std::function<void(qint64)> done) const;

    // Every customer, newest contact first, each with hadEventLabel 1 when its latest
    // reminder is still ahead (asked of the user's reminder store).
    Customers getAllCustomersByTimeDesc() const;
    void getAllCustomersByTimeDesc(QObject* context, std::function<void(Customers)> done) const;
    // The 500 latest contacts, newest first, without the reminder mark.
    Customers getRecentCustomersList() const;
    void getRecentCustomersList(QObject* context, std::function<void(Customers)> done) const;

    // The 500 latest contacts grouped by contact day ("yyyy-MM-dd" in the device's time zone),
    // newest day first.
    CustomerGroups getRecentCustomers() const;
    void getRecentCustomers(QObject* context, std::function<void(CustomerGroups)> done) const;
    // Every customer grouped by first letter, letters ascending and "#" last.
    CustomerGroups getAllCustomers() const;
    void getAllCustomers(QObject* context, std::function<void(CustomerGroups)> done) const;
    // The customers of `select`, which reads the seventeen columns of a row in their order,
    // grouped by contact day when `islate`, else by first letter, as above. A key that is
    // empty or a whole number becomes "#".
    CustomerGroups GetCustomerData(const QString& select, bool islate) const;
    void GetCustomerData(const QString& select, bool islate, QObject* context,
                         std::function<void(CustomerGroups)> done) const;

    // At most 50 customers, in table order, whose alias, name, phone or pinyin contains the
    // keyword; "%" and "_" in it match themselves.
    Customers searchCustomersWithKeywords(const QString& keyword) const;
    void searchCustomersWithKeywords(const QString& keyword, QObject* context,
                                     std::function<void(Customers)> done) const;

    bool isCustomerExit(qint64 cid) const;
    void isCustomerExit(qint64 cid, QObject* context, std::function<void(bool)> done) const;

private:
    struct BookWrite;

    // Statement steps inside a block; a failing statement throws, which fails the block.
    static void addCustomerSQL(BookWrite& write, const CustomerBookEntity& customer);
    // Updates every row of the customer's cid; false when it has none.
    static bool updateCustomerSQL(BookWrite& write, const CustomerBookEntity& customer);
    static void deleteCustomerSQL(BookWrite& write, qint64 cid);
    static bool isCustomerExit(SQLite::Database& database, qint64 cid);
    static bool writeChanges(SQLite::Database& database, bool clearFirst, const Customers& modified,
                             const Customers& deleted);
    static bool insertCustomers(SQLite::Database& database, const Customers& customers);
    static bool updateCustomers(SQLite::Database& database, const Customers& customers);
    static bool deleteCustomer(SQLite::Database& database, qint64 cid);
};
