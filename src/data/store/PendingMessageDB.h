#pragma once

#include "customers/PendingMessageEntity.h"
#include "data/store/DatabaseTable.h"
#include "data/store/TablePinyin.h"

#include <QList>

class BlockStatements;

// The last list of pending leads the server sent (table PendingMessageDB of "rksDB.db"), kept
// so the pending-leads tab can show it when a later request fails. A successful request
// replaces it whole (replaceCustomerList).
class PendingMessageDB : public DatabaseTable, public TablePinyin {
public:
    using DatabaseTable::DatabaseTable;
    using Lead = PendingMessageEntity;
    using Leads = QList<Lead>;

    bool clearCustomer() const;
    void clearCustomer(QObject* context, std::function<void(bool)> done) const;

    // Stores the leads in list order in one transaction; false (and nothing stored) when a
    // statement fails or the store is closed.
    bool addCustomerList(const Leads& leads) const;
    void addCustomerList(const Leads& leads, QObject* context, std::function<void(bool)> done) const;

    // Replaces every stored lead with `leads`, in list order, in one transaction: when a
    // statement fails or the store is closed, false, and the leads stored before stay.
    bool replaceCustomerList(const Leads& leads) const;
    void replaceCustomerList(const Leads& leads, QObject* context, std::function<void(bool)> done) const;

    bool addCustomer(const Lead& lead) const;
    void addCustomer(const Lead& lead, QObject* context, std::function<void(bool)> done) const;
    // Writes every column of the rows of the lead's cid from the lead; false when it has none.
    bool updateCustomerSQL(const Lead& lead) const;
    void updateCustomerSQL(const Lead& lead, QObject* context, std::function<void(bool)> done) const;
    // Deletes the rows of the lead's cid; true also when it had none.
    bool deleteCustomerSQL(const Lead& lead) const;
    void deleteCustomerSQL(const Lead& lead, QObject* context, std::function<void(bool)> done) const;

    // Every stored lead in the order it was stored; handling times come back cut to the second.
    Leads getAllCustomers() const;
    void getAllCustomers(QObject* context, std::function<void(Leads)> done) const;
    // Every stored lead, latest handling time first; leads of one time in the order stored.
    Leads getAllCustomersByTimeDesc() const;
    void getAllCustomersByTimeDesc(QObject* context, std::function<void(Leads)> done) const;

    // At most 50 leads, in table order, whose alias, name, phone or pinyin contains the
    // keyword; "%" and "_" in it match themselves.
    Leads searchCustomersWithKeywords(const QString& keyword) const;
    void searchCustomersWithKeywords(const QString& keyword, QObject* context, std::function<void(Leads)> done) const;

    bool isCustomerExit(qint64 cid) const;
    void isCustomerExit(qint64 cid, QObject* context, std::function<void(bool)> done) const;

private:
    // Statement steps inside a block; a failing statement throws, which fails the block.
    static void addCustomerSQL(BlockStatements& block, const Lead& lead);
    static bool updateCustomerSQL(SQLite::Database& database, const Lead& lead);
    static bool deleteCustomerSQL(SQLite::Database& database, const Lead& lead);
    static bool isCustomerExit(SQLite::Database& database, qint64 cid);
    static bool addLeads(SQLite::Database& database, const Leads& leads);
    static bool replaceLeads(SQLite::Database& database, const Leads& leads);
};
