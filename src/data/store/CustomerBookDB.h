#pragma once

#include "customers/CustomerBookEntity.h"
#include "data/store/DatabaseTable.h"

#include <QList>

// The device's copy of the salesperson's whole customer book, written only by the download.
// A customer is identified by its cid; a write updates the rows of a known cid and inserts an
// unknown one. Multi-row writes are all or nothing.
class CustomerBookDB : public DatabaseTable {
public:
    using DatabaseTable::DatabaseTable;
    using Customers = QList<CustomerBookEntity>;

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

    // Every customer, newest contact first, each with hadEventLabel 1 when its latest
    // reminder is still ahead (asked of the user's reminder store).
    Customers getAllCustomersByTimeDesc() const;
    void getAllCustomersByTimeDesc(QObject* context, std::function<void(Customers)> done) const;

    // At most 50 customers, in table order, whose alias, name, phone or pinyin contains the
    // keyword; "%" and "_" in it match themselves.
    Customers searchCustomersWithKeywords(const QString& keyword) const;
    void searchCustomersWithKeywords(const QString& keyword, QObject* context,
                                     std::function<void(Customers)> done) const;

    bool isCustomerExit(qint64 cid) const;
    void isCustomerExit(qint64 cid, QObject* context, std::function<void(bool)> done) const;
};
