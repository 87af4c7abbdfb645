/*
 * Owns the file of the customer book and the single table object through which it is read and
 * written. The object is replaced each time the base class hands over a queue, so callers should
 * fetch it through customerBookDB() when they need it.
 */
#include "data/store/DBHelperCustomerBook.h"

#include "data/store/CustomerBookDB.h"
#include "platform/foundation/SharedInstance.h"

namespace {

// Nothing makes cid unique, so one customer can have several rows. CustomerBookRows reads cid to
// aliasFullPY by position, 0 to 16 in this order, which puts contacttime at 8.
const QString createStatement = QStringLiteral(
    "create table IF NOT EXISTS CustomerBookDB (uid INTEGER PRIMARY KEY AUTOINCREMENT, "
    "cid interger defaulte (0), sex interger defaulte (0), name varchar(30), alias varchar(30), "
    "phone varchar(20), marklevel varchar(20), forecastlevel varchar(20), tracestate varchar(20), "
    "contacttime interger defaulte (0), specname varchar(20), mobilelocation varchar(20), "
    "lasttracerecord varchar(20), lastupdatetime interger defaulte (0), nameShortPY varchar(20), "
    "nameFullPY varchar(20), aliasShortPY varchar(20), aliasFullPY varchar(20), "
    "ext0 text, ext1 text, ext2 interger, ext3 interger)");

} // namespace

// Starts with a table object bound to no queue, so customerBookDB() has an object to return even
// before the file is opened.
DBHelperCustomerBook::DBHelperCustomerBook()
    : UserDatabase(QStringLiteral("CustomerBookDB.db")),
      customerBookDB_(std::make_shared<CustomerBookDB>(std::weak_ptr<DatabaseQueue>())) {}

std::shared_ptr<DBHelperCustomerBook> DBHelperCustomerBook::sharedInstance() {
    return SharedInstance<DBHelperCustomerBook>::get();
}

bool DBHelperCustomerBook::Open(const QString& userDirectory) { return openIn(userDirectory); }

void DBHelperCustomerBook::CreateTable(DatabaseQueue& queue) { createTableCustomerBookDB(queue); }

bool DBHelperCustomerBook::createTableCustomerBookDB(DatabaseQueue& queue) {
    return doCreateTable(queue, createStatement);
}

void DBHelperCustomerBook::AssociateDatabase(const std::shared_ptr<DatabaseQueue>& queue) {
    customerBookDB_ = std::make_shared<CustomerBookDB>(queue);
}

void DBHelperCustomerBook::Close() {
    closeDatabase();
    SharedInstance<DBHelperCustomerBook>::drop(this);
}

std::shared_ptr<CustomerBookDB> DBHelperCustomerBook::customerBookDB() const {
    std::lock_guard lock(mutex_);
    return customerBookDB_;
}

// The lock is released once the pointer has been copied, so it is not held during the delete.
bool DBHelperCustomerBook::deleteCustomerWithCid(qint64 cid) const {
    return customerBookDB()->completelyDeleteCustomer(cid);
}
