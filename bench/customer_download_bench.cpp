// The first download of a customer book of 20,000 customers from the fake server (on its own
// thread), through the request client, the page mapping and the one-transaction write, beside
// the plain version of the same work in the same run: bare GETs of the same pages from the same
// server, their JSON parsed as it arrives, and the same rows inserted with SQLiteCpp in one
// transaction. Both wait on the same server, so the ratio is our layer's alone: the client, the
// mapping, the pinyin and the store. Also the peak growth of resident memory of each.
#include "data/net/UserInfo.h"
#include "data/net/ZRHttpClient.h"
#include "data/store/DBHelper.h"
#include "data/store/DBHelperCustomerBook.h"
#include "data/sync/CustomerDownloadManager.h"
#include "fakeserver/FakeServer.h"
#include "platform/foundation/Paths.h"
#include "support/BenchFigure.h"
#include "support/DemoSalesperson.h"
#include "support/PeakRssSampler.h"
#include "support/ReferenceCustomerTable.h"
#include "support/FakeServerStart.h"
#include "support/RunUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

constexpr int kCustomerCount = 20000;

// Every page's request of a first download, signed once here: signing is the client's work,
// not the plain version's.
QList<QNetworkRequest> pageRequests(int pageCount) {
    QList<QNetworkRequest> requests;
    for (int index = 1; index <= pageCount; ++index) {
        const QVariantMap parameters{{"sid", *UserInfo::User()->userId},
                                     {"pageindex", index},
                                     {"pagesize", CustomerDownloadManager::kPageSize},
                                     {"lastupdatetime", UserInfo::getLastUpdateTime()}};
        requests.append(ZRHttpClient::APPClient()
                            ->makeURLRequestWithMethod("GET", "getclientsbyincrementalupdate",
                                                       ZRHttpClient::makeParameters(parameters))
                            ->request);
    }
    return requests;
}

int pageCountOf(const QJsonDocument& page) {
    return page.object().value("result").toObject().value("pagecount").toInt();
}

// Bare GETs of the pages as a plain client makes them: the first alone, for the page count,
// then all the others at once, as many in parallel as the network manager allows; each body
// parsed as it arrives.
QList<QJsonDocument> fetchPages(QNetworkAccessManager& network, const QList<QNetworkRequest>& requests) {
    QList<QJsonDocument> pages(requests.size());
    QList<QNetworkReply*> replies;
    int pending = 0;
    bool done = false;
    auto get = [&](int index) {
        ++pending;
        done = false;
        QNetworkReply* reply = network.get(requests.at(index));
        replies.append(reply);
        QObject::connect(reply, &QNetworkReply::finished, [&, reply, index] {
            pages[index] = QJsonDocument::fromJson(reply->readAll());
            done = --pending == 0;
        });
    };
    get(0);
    runUntil(done);
    const int count = std::min<int>(pageCountOf(pages.first()), requests.size());
    for (int index = 1; index < count; ++index) {
        get(index);
    }
    if (count > 1) {
        runUntil(done);
    }
    qDeleteAll(replies);
    pages.resize(count);
    return pages;
}

// The customer's values in the table's column order, as the reply gives them; the pinyin
// columns (the last four) stay empty.
const std::pair<const char*, bool> kColumns[] = {
    {"cid", false},
    {"sex", false},
    {"name", true},
    {"alias", true},
    {"phone", true},
    {"marklevel", false},
    {"forecastlevel", false},
    {"tracestate", false},
    {"contacttime", false},
    {"specname", true},
    {"mobilelocation", true},
    {"lasttracerecord", true},
    {"lastupdatetime", false},
};

// The plain version's write: every customer's values as they come, in one transaction over the
// emptied table.
void insertPages(SQLite::Database& database, const QList<QJsonDocument>& parsed) {
    SQLite::Transaction transaction(database, SQLite::TransactionBehavior::EXCLUSIVE);
    database.exec("delete from CustomerBookDB");
    SQLite::Statement insert(database, ReferenceCustomerTable::insertStatement);
    for (const QJsonDocument& page : parsed) {
        for (const QJsonValue group : page.object().value("result").toObject().value("list").toArray()) {
            for (const QJsonValue entry : group.toObject().value("data").toArray()) {
                const QJsonObject customer = entry.toObject();
                int position = 1;
                for (const auto& [key, isText] : kColumns) {
                    const QJsonValue value = customer.value(key);
                    if (isText) {
                        insert.bind(position++, value.toString().toStdString());
                    } else {
                        insert.bind(position++, int64_t(value.toInteger()));
                    }
                }
                for (; position <= 17; ++position)
                    insert.bind(position, std::string());
                insert.exec();
                insert.reset();
            }
        }
    }
    transaction.commit();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules("zelvaro.*.info=false");
    QTemporaryDir home;
    Paths::setHome(home.path());

    FakeServer server(FakeData::generated(kCustomerCount - 30), FakeServer::Threading::OwnThread);
    if (!startFakeServerForTheApp(server)) {
        return 1;
    }
    if (!signInDemoSalesperson()) {
        return 1;
    }

    CustomerDownloadManager manager;
    DownloadEnd end;
    manager.addTarget(&end);
    auto download = [&] {
        UserInfo::resetLastUpdateTime();
        end.done = false;
        manager.downloadCustomerBook(false);
        runUntil(end.done);
    };

    QNetworkAccessManager network;
    const QList<QNetworkRequest> requests =
        pageRequests(pageCountOf(fetchPages(network, pageRequests(1)).first()));
    SQLite::Database reference(QDir(home.path()).filePath("reference.db").toStdString(),
                               SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    ReferenceCustomerTable::create(reference);
    auto plain = [&] { insertPages(reference, fetchPages(network, requests)); };

    download(); // warms the pinyin cache and the connection, as a running app has them
    if (end.failed) {
        std::fprintf(stderr, "download failed\n");
        return 1;
    }
    plain();
    const double plainMiB = peakRssGrowthMiB(plain);
    const double downloadMiB = peakRssGrowthMiB(download);

    const int result = runBenchFigures(argc, argv, {{"customerbook_download_20000", download, plain, 1.5}});
    std::printf("bench customerbook_download_peak_rss: %.1f MiB, reference %.1f MiB, ratio %.2f (goal 2)\n",
                downloadMiB, plainMiB, plainMiB > 0 ? downloadMiB / plainMiB : 0.0);
    DBHelper::sharedInstance()->Close();
    DBHelperCustomerBook::sharedInstance()->Close();
    return result;
}
