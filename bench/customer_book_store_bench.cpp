// The customer-book store on a book of 20,000 customers: the download's bulk write into an
// empty store beside a plain insert of the same rows in one transaction, and the time-ordered
// list with its reminder marks beside a plain SELECT * of the same table.

#include "data/store/CustomerBookDB.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "util/TransformHelpManager.h"
#include "support/BenchFigure.h"
#include "support/ReferenceCustomerTable.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <benchmark/benchmark.h>

namespace {

// Builds one fixed set of customers in memory and times two pairs of closures over it: a bulk
// write through the store against a bare insert, and a time-ordered read through the store against
// a bare select. Each write run gets a directory of its own and removes it again, so it starts
// with no rows. Both reads share one database file, filled once before the figures run and left
// unchanged, each through a connection opened beforehand. The reminders go in after DBHelper has
// opened that directory, because their database is opened without being created.
constexpr int customerCount = 20000;
constexpr int reminderCount = 2000;

const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘");
const QString givenNames = QStringLiteral("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂华玉萍红玲芬燕彬鹏辉斌宇浩");
const QStringList levels{"H级", "A级", "B级", "C级", "#级"};

// One surname character and one or two given-name characters, as the upper bound of 3 is excluded.
// Indexing by QChar takes whole characters here because each one in the two strings is a single
// UTF-16 unit.
QString generatedName(QRandomGenerator& random) {
    QString name = surnames.at(random.bounded(surnames.size()));
    for (int i = random.bounded(1, 3); i > 0; --i) {
        name += givenNames.at(random.bounded(givenNames.size()));
    }
    return name;
}

// The fixed seed gives the same book in every run. The draws share one generator, so adding,
// removing or reordering one changes the values of all that follow.
CustomerBookDB::Customers generatedCustomers() {
    QRandomGenerator random(20150601);
    CustomerBookDB::Customers customers;
    customers.reserve(customerCount);
    for (int i = 0; i < customerCount; ++i) {
        CustomerBookEntity customer;
        // Ids run without gaps from 100000 to 119999; addReminders draws from the same range, so
        // each reminder belongs to a customer of the book.
        customer.cid = 100000 + i;
        customer.sex = random.bounded(2);
        customer.name = generatedName(random);
        // About one customer in four has an alias; the others keep a null string.
        customer.alias = random.bounded(4) == 0 ? generatedName(random) : QString();
        // The pinyin is worked out here, ahead of the timing, so neither write pays for it.
        customer.nameFullPY = TransformHelpManager::shareInstance().fullPinYin(customer.name);
        customer.aliasFullPY = TransformHelpManager::shareInstance().fullPinYin(customer.alias);
        // Padded to eight digits, so the number always has eleven: a draw of 4217 gives
        // 13900004217.
        customer.phone = QStringLiteral("139%1").arg(random.bounded(100000000), 8, 10, QChar(u'0'));
        customer.marklevel = levels.at(random.bounded(levels.size()));
        customer.forecastlevel = levels.at(random.bounded(levels.size()));
        customer.tracestate = QStringLiteral("跟进中");
        customer.contacttime = 1420000000 + random.bounded(30000000);
        customer.specname = QStringLiteral("紧凑型轿车");
        customer.mobilelocation = QStringLiteral("北京");
        customer.lasttracerecord = QStringLiteral("电话联系过");
        customer.lastupdatetime = customer.contacttime * 1000;
        customers.append(customer);
    }
    return customers;
}

// The plain version of the write: the same rows into the same table in one transaction.
void rawInsert(const QString& path, const CustomerBookDB::Customers& customers) {
    SQLite::Database database(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    ReferenceCustomerTable::create(database);
    // Without the surrounding transaction SQLite would commit each row by itself, and the
    // reference would measure 20,000 commits.
    SQLite::Transaction transaction(database, SQLite::TransactionBehavior::EXCLUSIVE);
    SQLite::Statement insert(database, ReferenceCustomerTable::insertStatement);
    for (const CustomerBookEntity& c : customers) {
        // Positions count from 1 and must follow the order of the parameters in insertStatement.
        // The casts pick the 64-bit overload, which lastupdatetime needs: 1420000000 * 1000 is
        // beyond 32 bits.
        insert.bind(1, static_cast<int64_t>(c.cid));
        insert.bind(2, c.sex);
        insert.bind(3, c.name.toStdString());
        insert.bind(4, c.alias.toStdString());
        insert.bind(5, c.phone.toStdString());
        insert.bind(6, c.marklevel.toStdString());
        insert.bind(7, c.forecastlevel.toStdString());
        insert.bind(8, c.tracestate.toStdString());
        insert.bind(9, static_cast<int64_t>(c.contacttime));
        insert.bind(10, c.specname.toStdString());
        insert.bind(11, c.mobilelocation.toStdString());
        insert.bind(12, c.lasttracerecord.toStdString());
        insert.bind(13, static_cast<int64_t>(c.lastupdatetime));
        // Positions 14 and 16 get empty text, not NULL, as the generated customers carry no value
        // for them.
        insert.bind(14, std::string());
        insert.bind(15, c.nameFullPY.toStdString());
        insert.bind(16, std::string());
        insert.bind(17, c.aliasFullPY.toStdString());
        insert.exec();
        // SQLite refuses new bindings on a statement that has been stepped and not reset.
        insert.reset();
    }
    transaction.commit();
}

// The plain version of the read: every column of every row of the same table.
void rawSelectAll(SQLite::Database& database) {
    SQLite::Statement query(database, "SELECT * FROM CustomerBookDB");
    while (query.executeStep()) {
        for (int column = 0; column < query.getColumnCount(); ++column) {
            // Asking for the text makes SQLite fetch and convert every value, numbers too;
            // stepping alone would leave the columns unread.
            benchmark::DoNotOptimize(query.getColumn(column).getText());
        }
    }
}

void addReminders(const QString& directory) {
    SQLite::Database rks(QDir(directory).filePath("rksDB.db").toStdString(), SQLite::OPEN_READWRITE);
    SQLite::Transaction transaction(rks);
    SQLite::Statement insert(rks, "insert into CalendarEventDB (clientId, time, timefinal) values (?, ?, ?)");
    QRandomGenerator random(7);
    // Customers are drawn with repetition, so one may get several reminders and many get none.
    // About half the times lie in the past and half far in the future.
    for (int i = 0; i < reminderCount; ++i) {
        insert.bind(1, static_cast<int64_t>(100000 + random.bounded(customerCount)));
        const std::string when = random.bounded(2) == 0 ? "2010-01-01 10:00" : "2099-01-01 10:00";
        insert.bind(2, when);
        insert.bind(3, when);
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    const CustomerBookDB::Customers customers = generatedCustomers();

    int run = 0;
    // The counter never repeats a name, so no run meets a file left by an earlier one. The read
    // store takes user1, as it asks first.
    auto freshDirectory = [&home, &run] {
        const QString directory = home.filePath(QStringLiteral("user%1").arg(++run));
        QDir().mkpath(directory);
        return directory;
    };
    auto storeWrite = [&] {
        const QString directory = freshDirectory();
        DBHelperCustomerBook::sharedInstance()->Open(directory);
        DBHelperCustomerBook::sharedInstance()->customerBookDB()->modifyCustomerList(customers);
        // Closes the shared store before its directory is removed. Opening, closing and removal
        // all fall inside the timed closure; the reference likewise opens, closes and removes its
        // own.
        DBHelperCustomerBook::sharedInstance()->Close();
        QDir(directory).removeRecursively();
    };
    auto referenceWrite = [&] {
        const QString directory = freshDirectory();
        rawInsert(QDir(directory).filePath("CustomerBookDB.db"), customers);
        QDir(directory).removeRecursively();
    };

    // The read runs on a store of its own: the write figure opens and closes the shared one.
    const QString readDirectory = freshDirectory();
    DBHelper::sharedInstance()->Open(readDirectory);
    addReminders(readDirectory);
    const QString readPath = QDir(readDirectory).filePath("CustomerBookDB.db");
    rawInsert(readPath, customers);
    const std::shared_ptr<DatabaseQueue> readQueue = DatabaseQueue::open(readPath);
    const auto readStore = std::make_shared<CustomerBookDB>(readQueue);
    // Opened read-only, the library's default, and kept for all runs, so the reference read does
    // not count the cost of connecting.
    SQLite::Database readConnection(readPath.toStdString());
    auto storeRead = [&] { benchmark::DoNotOptimize(readStore->getAllCustomersByTimeDesc()); };
    auto referenceRead = [&] { rawSelectAll(readConnection); };

    const int result = runBenchFigures(argc, argv,
                                       {{"customerbook_write_20000", storeWrite, referenceWrite, 1.5},
                                        {"customerbook_read_time_desc_20000", storeRead, referenceRead, 2.0}});
    DBHelper::sharedInstance()->Close();
    return result;
}
