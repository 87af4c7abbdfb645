#pragma once

#include "customers/PendingMessageEntity.h"
#include "data/store/DatabaseTable.h"

#include <QList>

// The last list of pending leads the server sent (table PendingMessageDB of "rksDB.db"), kept
// so the pending-leads tab can show it when a later request fails. A successful request
// replaces it: clearCustomer, then addCustomerList.
class PendingMessageDB : public DatabaseTable {
public:
    using DatabaseTable::DatabaseTable;
    using Leads = QList<PendingMessageEntity>;

    bool clearCustomer() const;
    void clearCustomer(QObject* context, std::function<void(bool)> done) const;

    // Stores the leads in list order in one transaction; false (and nothing stored) when a
    // statement fails or the store is closed.
    bool addCustomerList(const Leads& leads) const;
    void addCustomerList(const Leads& leads, QObject* context, std::function<void(bool)> done) const;

    // Every stored lead in the order it was stored; handling times come back cut to the second.
    Leads getAllCustomers() const;
    void getAllCustomers(QObject* context, std::function<void(Leads)> done) const;

    // At most 50 leads, in table order, whose alias, name, phone or pinyin contains the
    // keyword; "%" and "_" in it match themselves.
    Leads searchCustomersWithKeywords(const QString& keyword) const;
    void searchCustomersWithKeywords(const QString& keyword, QObject* context, std::function<void(Leads)> done) const;

    bool isCustomerExit(qint64 cid) const;
    void isCustomerExit(qint64 cid, QObject* context, std::function<void(bool)> done) const;
};
