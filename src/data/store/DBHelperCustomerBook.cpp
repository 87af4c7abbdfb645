#include "data/store/DBHelperCustomerBook.h"

#include "data/store/CustomerBookDB.h"
#include "platform/foundation/SharedInstance.h"

namespace {

const QStringList createStatements{QStringLiteral(
    "create table IF NOT EXISTS CustomerBookDB (uid INTEGER PRIMARY KEY AUTOINCREMENT, "
    "cid interger defaulte (0), sex interger defaulte (0), name varchar(30), alias varchar(30), "
    "phone varchar(20), marklevel varchar(20), forecastlevel varchar(20), tracestate varchar(20), "
    "contacttime interger defaulte (0), specname varchar(20), mobilelocation varchar(20), "
    "lasttracerecord varchar(20), lastupdatetime interger defaulte (0), nameShortPY varchar(20), "
    "nameFullPY varchar(20), aliasShortPY varchar(20), aliasFullPY varchar(20), "
    "ext0 text, ext1 text, ext2 interger, ext3 interger)")};

} // namespace

DBHelperCustomerBook::DBHelperCustomerBook()
    : UserDatabase(QStringLiteral("CustomerBookDB.db"), createStatements),
      customerBookDB_(std::make_shared<CustomerBookDB>(std::weak_ptr<DatabaseQueue>())) {}

std::shared_ptr<DBHelperCustomerBook> DBHelperCustomerBook::sharedInstance() {
    return SharedInstance<DBHelperCustomerBook>::get();
}

bool DBHelperCustomerBook::Open(const QString& userDirectory) {
    const bool opened = openIn(userDirectory);
    const std::shared_ptr<DatabaseQueue> queue = database();
    std::lock_guard lock(mutex_);
    if (opened && !customerBookDB_->isBoundTo(queue)) {
        customerBookDB_ = std::make_shared<CustomerBookDB>(queue);
    }
    return opened;
}

void DBHelperCustomerBook::Close() {
    closeDatabase();
    SharedInstance<DBHelperCustomerBook>::drop(this);
}

std::shared_ptr<CustomerBookDB> DBHelperCustomerBook::customerBookDB() const {
    std::lock_guard lock(mutex_);
    return customerBookDB_;
}
