#pragma once

#include "data/store/UserDatabase.h"

#include <memory>

class CustomerBookDB;

// Owns the user's "CustomerBookDB.db", the one large table of the customer book.
class DBHelperCustomerBook : public UserDatabase {
public:
    static std::shared_ptr<DBHelperCustomerBook> sharedInstance();

    // Opens the file in the user's directory and binds the table object to it; nothing
    // happens while it is open.
    bool Open(const QString& userDirectory);
    // Closes the file and drops the shared instance. What the table object was given before
    // lands first; from now on it answers nothing.
    void Close();

    // Never nothing: before the file is open it is a table object without a queue.
    std::shared_ptr<CustomerBookDB> customerBookDB() const;

    // Deletes the rows of the customer id; true when the statement ran (also when it had none).
    bool deleteCustomerWithCid(qint64 cid) const;

private:
    template <typename T> friend class SharedInstance;
    DBHelperCustomerBook();

    void CreateTable(DatabaseQueue& queue) override;
    // Gives the table object the new queue.
    void AssociateDatabase(const std::shared_ptr<DatabaseQueue>& queue) override;
    static bool createTableCustomerBookDB(DatabaseQueue& queue);

    std::shared_ptr<CustomerBookDB> customerBookDB_;
};
