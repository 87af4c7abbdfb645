// Search per keystroke over a customer book of 20,000: from the typed text to the result rows
// back on the main thread (the store's query on its queue, the rows mapped to records, the
// hand-back), beside a plain SQLiteCpp query with the same LIKE pattern on the same table read
// into plain structs. A common pinyin prefix stops at the 50th row; a rare text scans the
// whole table.

#include "data/store/CustomerBookDB.h"
#include "data/store/DatabaseQueue.h"
#include "util/TransformHelpManager.h"
#include "support/BenchFigure.h"
#include "support/ReferenceCustomerTable.h"
#include "support/RunUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int customerCount = 20000;

const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘");
const QString givenNames = QStringLiteral("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂华玉萍红玲芬燕彬鹏辉斌宇浩");
const QStringList series{"星驰岚途", "岳川", "北辰朔风", "凌云", "华岳青峰"};

QString generatedName(QRandomGenerator& random) {
    QString name = surnames.at(random.bounded(surnames.size()));
    for (int i = random.bounded(1, 3); i > 0; --i) {
        name += givenNames.at(random.bounded(givenNames.size()));
    }
    return name;
}

// The book written with the plain insert: the store reads it as its own.
void writeBook(const QString& path) {
    QRandomGenerator random(20150601);
    SQLite::Database database(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    ReferenceCustomerTable::create(database);
    SQLite::Transaction transaction(database, SQLite::TransactionBehavior::EXCLUSIVE);
    SQLite::Statement insert(database, ReferenceCustomerTable::insertStatement);
    for (int i = 0; i < customerCount; ++i) {
        const QString name = generatedName(random);
        const QString alias = random.bounded(4) == 0 ? generatedName(random) : QString();
        insert.bind(1, static_cast<int64_t>(100000 + i));
        insert.bind(2, random.bounded(2));
        insert.bind(3, name.toStdString());
        insert.bind(4, alias.toStdString());
        insert.bind(5, QStringLiteral("139%1").arg(random.bounded(100000000), 8, 10, QChar(u'0')).toStdString());
        insert.bind(6, std::string("A级"));
        insert.bind(7, std::string("B级"));
        insert.bind(8, std::string("跟进中"));
        insert.bind(9, static_cast<int64_t>(1420000000 + random.bounded(30000000)));
        insert.bind(10, series.at(random.bounded(series.size())).toStdString());
        insert.bind(11, std::string("北京"));
        insert.bind(12, std::string("电话联系过"));
        insert.bind(13, static_cast<int64_t>(1420000000000));
        insert.bind(14, std::string());
        insert.bind(15, TransformHelpManager::shareInstance().fullPinYin(name).toStdString());
        insert.bind(16, std::string());
        insert.bind(17, TransformHelpManager::shareInstance().fullPinYin(alias).toStdString());
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

struct PlainCustomer {
    int64_t cid = 0;
    int sex = 0;
    std::string texts[15];
};

// The plain version: the same condition and pattern, every column into a plain struct.
std::vector<PlainCustomer> rawSearch(SQLite::Database& database, const std::string& keyword) {
    SQLite::Statement query(database,
                            "SELECT cid,sex,name,alias,phone,marklevel,forecastlevel,tracestate,contacttime,specname,"
                            "mobilelocation,lasttracerecord,lastupdatetime,nameShortPY,nameFullPY,aliasShortPY,"
                            "aliasFullPY FROM CustomerBookDB WHERE alias like ?1 ESCAPE '\\' "
                            "or name like ?1 ESCAPE '\\' or phone like ?1 ESCAPE '\\' "
                            "or nameShortPY like ?1 ESCAPE '\\' or nameFullPY like ?1 ESCAPE '\\' "
                            "or aliasShortPY like ?1 ESCAPE '\\' or aliasFullPY like ?1 ESCAPE '\\' LIMIT 50");
    query.bind(1, "%" + keyword + "%");
    std::vector<PlainCustomer> rows;
    while (query.executeStep()) {
        PlainCustomer row;
        row.cid = query.getColumn(0).getInt64();
        row.sex = query.getColumn(1).getInt();
        for (int column = 2; column < query.getColumnCount() && column - 2 < 15; ++column) {
            row.texts[column - 2] = query.getColumn(column).getString();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    const QString path = QDir(home.path()).filePath(QStringLiteral("CustomerBookDB.db"));
    writeBook(path);
    // The table holds its queue weakly; the queue lives as long as the benchmark.
    const std::shared_ptr<DatabaseQueue> queue = DatabaseQueue::open(path);
    const auto store = std::make_shared<CustomerBookDB>(queue);
    SQLite::Database connection(path.toStdString());
    QObject screen;

    auto storeSearch = [&](const QString& keyword) {
        return [&, keyword] {
            bool done = false;
            store->searchCustomersWithKeywords(keyword, &screen, [&done](const CustomerBookDB::Customers& found) {
                benchmark::DoNotOptimize(found.size());
                done = true;
            });
            runUntil(done);
        };
    };
    auto referenceSearch = [&](const std::string& keyword) {
        return [&, keyword] { benchmark::DoNotOptimize(rawSearch(connection, keyword)); };
    };

    return runBenchFigures(argc, argv,
                           {{"search_common_prefix_20000", storeSearch(QStringLiteral("wang")),
                             referenceSearch("wang"), 2.0},
                            {"search_rare_text_20000", storeSearch(QStringLiteral("zzq")), referenceSearch("zzq"), 2.0}});
}
