/*
 * Feeds hand-made replies to the customer download and checks what is left behind. Most cases run
 * a real CustomerDownloadManager against the test server: a case's pages are served, one download
 * runs to its end, and then the stored customers, the stored time, the log lines, the delegate's
 * reports and the number of requests are compared with the case. Smaller tests map groups with
 * CustomerDownloadPage directly or write one reply with dealData. Console lines are gathered in a
 * global list behind a mutex, which is emptied before the run under test.
 */
#include "data/sync/CustomerDownloadManager.h"

#include "data/store/CustomerBookDB.h"
#include "data/sync/CustomerDownloadPage.h"
#include "data/sync/CustomerDownloadRun.h"
#include "platform/foundation/UserDefaults.h"
#include "support/RecordedRefusals.h"
#include "sync/RecordingDownloadDelegate.h"
#include "sync/SyncFixture.h"

#include <QJsonDocument>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <memory>
#include <optional>

// Downloads of hand-made page sets: what the client does with pages that do not add up and with
// customers that do not map.

namespace {

const QString kPath = QStringLiteral("getclientsbyincrementalupdate");
// The updatetype of changed customers. Type 0 is a deletion, and groups of other types are passed
// over.
constexpr int kChanged = 1;

// A customer that maps without loss. The id is padded to four digits in the phone, so customer 7
// gets 13900000007 and the phones differ as the ids do.
QJsonObject customer(qint64 cid) {
    return {{"cid", cid},
            {"sex", 1},
            {"name", QStringLiteral("客户%1").arg(cid)},
            {"phone", QStringLiteral("1390000%1").arg(cid, 4, 10, QChar('0'))},
            {"marklevel", 1},
            {"tracestate", 1},
            {"contacttime", qint64(1700000000000)},
            {"lastupdatetime", qint64(1700000000000)}};
}

// Takes the customer by value, so the caller's own stays as it was. The id is a QJsonValue because
// the tests also need ids written as text.
QJsonObject withCid(QJsonObject made, const QJsonValue& cid) {
    made.insert("cid", cid);
    return made;
}

QJsonArray customers(std::initializer_list<qint64> cids) {
    QJsonArray made;
    for (qint64 cid : cids)
        made.append(customer(cid));
    return made;
}

QJsonObject group(int updateType, const QJsonArray& data) { return {{"updatetype", updateType}, {"data", data}}; }

QJsonObject changed(std::initializer_list<qint64> cids) { return group(kChanged, customers(cids)); }

// A page's result. Counts left out (nothing) are left out of the reply.
QJsonObject page(std::optional<qint64> pageCount, std::optional<qint64> rowCount, qint64 time,
                 const QJsonArray& groups, std::optional<qint64> pageIndex = std::nullopt) {
    QJsonObject result{{"lastupdatetime", time}, {"list", groups}};
    if (pageCount)
        result.insert("pagecount", *pageCount);
    if (rowCount)
        result.insert("rowcount", *rowCount);
    if (pageIndex)
        result.insert("pageindex", *pageIndex);
    return result;
}

// The text is wrapped in an array because fromJson takes only an object or an array at the top,
// and one of the malformed entries is a bare 7. Text that does not parse would come back as an
// undefined value.
QJsonValue parsed(const char* json) { return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0); }

// Customers that do not map, each beside good ones.
const char* const kMalformedCustomers[] = {
    R"({"cid": "abc", "name": "文字编号"})",
    R"({"cid": {}, "name": "对象编号"})",
    R"({"cid": 9223372036854775808, "name": "超出范围"})",
    R"({"cid": "NaN", "name": "非数"})",
    R"({"cid": 1e300, "name": "太大"})",
    R"({"cid": 1.75, "name": "带小数"})",
    R"({"cid": null, "name": "空编号"})",
    R"({"name": "无编号"})",
    R"({"cid": 20, "name": ["列表"]})",
    R"({"cid": 21, "name": "性别越界", "sex": 4294967297})",
    R"({"cid": 22, "name": "时间是字", "contacttime": "yesterday"})",
    R"(7)",
    R"({"cid": 0, "name": "零号"})",
    R"({"cid": -5, "name": "负号"})",
    R"({"cid": "9223372036854775807", "name": "最大整数"})",
    R"({"cid": 9007199254740992, "name": "超出编号范围"})",
    R"({"cid": " 9007199254740992 ", "name": "超出编号范围的字"})",
};

// The 17 malformed entries stand between customers 1 and 2, so losing either good one shows that a
// bad entry spoiled its neighbours. That makes 19 rows, which is the row count the case using this
// page gives.
QJsonArray malformedBesideGoodOnes() {
    QJsonArray entries{customer(1)};
    for (const char* json : kMalformedCustomers)
        entries.append(parsed(json));
    entries.append(customer(2));
    return entries;
}

// The download's console lines while a capture runs; pages are mapped on the background pool.
QMutex downloadLinesMutex;
QStringList downloadLines;

// Qt takes a plain function as message handler, so the lines go to globals instead of a captured
// list. It can be called on the thread that logs, hence the lock. Messages of other categories are
// dropped while it is installed.
void captureDownloadLines(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QLatin1String(context.category) == QLatin1String("zelvaro.download")) {
        QMutexLocker lock(&downloadLinesMutex);
        downloadLines.append(message);
    }
}

// Empty when no download of the demo user has stored a time yet.
QString storedUpdateTime() {
    return UserDefaults::standard().string("Customer_UpdateTime" + FakeData::kDemoPhone);
}

// As a set, so the order in which the book lists its customers does not matter to the cases.
QSet<qint64> storedCids() {
    QSet<qint64> cids;
    for (const CustomerBookEntity& stored :
         DBHelperCustomerBook::sharedInstance()->customerBookDB()->getAllCustomersByTimeDesc())
        cids.insert(stored.cid);
    return cids;
}

// Customers first .. first + count - 1: a full page is kPageSize of them.
QJsonObject changedRange(qint64 first, qint64 count) {
    // Ranges that follow each other must start one past the last: (1, 200) ends at 200, so the
    // next page is (201, 200).
    QJsonArray made;
    for (qint64 cid = first; cid < first + count; ++cid)
        made.append(customer(cid));
    return group(kChanged, made);
}

QSet<qint64> cidRange(qint64 first, qint64 count) {
    QSet<qint64> cids;
    for (qint64 cid = first; cid < first + count; ++cid)
        cids.insert(cid);
    return cids;
}

// One set of replies and the state expected after downloading it. The pages answer the requests in
// order of page index. A case that declares more pages than it lists, such as the missing page,
// expects the extra request to come back without a page count.
struct PageSetCase {
    const char* name;
    QList<QJsonObject> pages;
    bool finishes;
    QSet<qint64> stored;          // the book afterwards
    // Left empty, it means that no time may have been stored at all, which is the rule for a first
    // download that is refused.
    std::optional<qint64> time;   // the stored update time afterwards
    // An upper bound and not an exact number, since a refused run may end before it has sent
    // everything it could.
    int maxRequests = 1;
    // What the console says: the reason a run was refused, or what was skipped, and how often.
    const char* logged = "";
    // Counts console lines that contain the text above, summary line included. It is not looked at
    // when that text is empty.
    int loggedTimes = 0;
    // Also picks the mode: with an earlier download the case runs as a pull over that book,
    // without one as a first download.
    QList<QJsonObject> earlier{}; // a download run first, which finishes
};

// GoogleTest finds this by the type's namespace and prints the name for a failing case instead of
// the raw bytes of the struct.
void PrintTo(const PageSetCase& value, std::ostream* out) { *out << value.name; }

// Cases without a row count check the pages alone; the row count is given where it is checked.
QList<PageSetCase> pageSetCases() {
    // A full page is 200 rows, and the page count must be the row count divided by that, rounded
    // up: 300 rows need 2 pages, 401 need 3. Zero rows may come as 0 pages or 1. The distinct rows
    // must then match as well: customers 1 to 200 followed by 200 to 399 share one, which gives
    // 399 distinct rows of 400 and a refusal.
    constexpr qint64 full = CustomerDownloadManager::kPageSize;
    // A count left out is not a count of 0. Without a row count the run cannot check a total, so
    // it goes on past the given page count for as long as the last page comes back full, and a
    // short or empty page ends it.
    const auto none = std::nullopt;
    // The times follow the mode. A first download over pages of 9000 and 8000 stores the newest,
    // 9000, while a pull stores the last page's, 8000. A pull never moves the stored time back:
    // with 5000 stored and a last page of 4000, it stays 5000. A refused run leaves both book and
    // time as they were, whichever page was at fault.
    return {
        {"two good pages of a first download: the time is the newest page's, though the last is older",
         {page(2, none, 9000, {changed({1, 2})}), page(2, none, 8000, {changed({3, 4})})},
         true, {1, 2, 3, 4}, 9000, 2},
        {"two good pages of a pull: the time is the last page's, though the first is newer",
         {page(2, none, 9000, {changed({2, 3})}), page(2, none, 8000, {changed({4, 5})})},
         true, {1, 2, 3, 4, 5}, 8000, 2, "", 0,
         {page(1, 1, 5000, {changed({1})})}},
        {"without a row count, a page count too low: pages go on while the last comes back full",
         {page(1, none, 1000, {changedRange(1, full)}), page(1, none, 3000, {changedRange(full + 1, full)}),
          page(1, none, 2000, {changedRange(2 * full + 1, 50)})},
         true, cidRange(1, 2 * full + 50), 3000, 3},
        {"without a row count, a book of whole pages ends at an empty page",
         {page(1, none, 1000, {changedRange(1, full)}), page(1, none, 2000, {changedRange(full + 1, full)}),
          page(1, none, 1500, {})},
         true, cidRange(1, 2 * full), 2000, 3},
        {"without a row count, the page after a full one repeats it",
         {page(1, none, 1000, {changedRange(1, full)}), page(1, none, 2000, {changedRange(1, full)})},
         false, {}, none, 2, "page 2 repeats rows", 1},
        {"without a row count, the page after a full one fails",
         {page(1, none, 1000, {changedRange(1, full)})},
         false, {}, none, 2, "page 2 gives none pages, page 1 gave 1", 1},
        {"a page of more rows than the page size",
         {page(1, full + 1, 1000, {changedRange(1, full + 1)})},
         false, {}, none, 1, "page 1 holds 201 rows, more than 200", 1},
        {"a later page of more rows than the page size, over a downloaded book",
         {page(2, 2 * full, 6000, {changedRange(2, full)}), page(2, 2 * full, 7000, {changedRange(full + 2, full + 1)})},
         false, {1}, 5000, 2, "page 2 holds 201 rows, more than 200", 1,
         {page(1, 1, 5000, {changed({1})})}},
        {"a row count of 400 and a page of 1,000 rows, over a downloaded book",
         {page(1, 400, 6000, {changedRange(2, 1000)})},
         false, {1}, 5000, 1, "page 1 holds 1000 rows, more than 200", 1,
         {page(1, 1, 5000, {changed({1})})}},
        {"a row count of 300 and two full pages, over a downloaded book",
         {page(2, 300, 6000, {changedRange(2, full)}), page(2, 300, 7000, {changedRange(full + 2, full)})},
         false, {1}, 5000, 2, "400 distinct rows of 300", 1,
         {page(1, 1, 5000, {changed({1})})}},
        {"a row count of 1 and three rows",
         {page(1, 1, 1000, {changed({1, 2, 3})})},
         false, {}, none, 1, "3 distinct rows of 1", 1},
        {"a page and a half that match the row count",
         {page(2, full + 100, 1000, {changedRange(1, full)}), page(2, full + 100, 2000, {changedRange(full + 1, 100)})},
         true, cidRange(1, full + 100), 2000, 2},
        // A page count that is not what the row count fills, too many pages or too few, is
        // refused at page 1.
        {"every page of a 1,000-row book giving 400 rows over 5 pages, over a downloaded book",
         {page(5, 2 * full, 6000, {changedRange(2, full)}), page(5, 2 * full, 6100, {changedRange(full + 2, full)}),
          page(5, 2 * full, 6200, {changedRange(2 * full + 2, full)}),
          page(5, 2 * full, 6300, {changedRange(3 * full + 2, full)}),
          page(5, 2 * full, 6400, {changedRange(4 * full + 2, full)})},
         false, {1}, 5000, 1, "page 1 gives 5 pages where 400 rows at 200 a page need 2", 1,
         {page(1, 1, 5000, {changed({1})})}},
        {"a page count of 5 where the row count needs 2",
         {page(5, full + 100, 1000, {changedRange(1, full)}), page(5, full + 100, 2000, {changedRange(full + 1, 100)})},
         false, {}, none, 1, "page 1 gives 5 pages where 300 rows at 200 a page need 2", 1},
        {"a row count of 1,000 over 2 pages, over a downloaded book",
         {page(2, 5 * full, 6000, {changedRange(2, full)}), page(2, 5 * full, 7000, {changedRange(full + 2, full)})},
         false, {1}, 5000, 1, "page 1 gives 2 pages where 1000 rows at 200 a page need 5", 1,
         {page(1, 1, 5000, {changed({1})})}},
        {"a row count one past whole pages, over a page count of those pages",
         {page(2, 2 * full + 1, 1000, {changedRange(1, full)}),
          page(2, 2 * full + 1, 2000, {changedRange(full + 1, full)})},
         false, {}, none, 1, "page 1 gives 2 pages where 401 rows at 200 a page need 3", 1},
        {"a row count beyond the pages a download asks for",
         {page(CustomerDownloadRun::kMaxPageCount + 1, CustomerDownloadRun::kMaxPageCount * full + 1, 1000,
               {changedRange(1, full)})},
         false, {}, none, 1, "page 1 gives 200001 rows, more than 1000 pages of 200 hold", 1},
        {"a negative row count",
         {page(1, -3, 1000, {changed({1, 2, 3})})},
         false, {}, none, 1, "page 1 gives a row count of -3", 1},
        {"a page count of 2e9 without a row count: requests stay bounded",
         {page(2000000000, none, 1000, {changed({1, 2, 3})})},
         false, {}, none, int(1 + CustomerDownloadManager::kMaxConcurrentRequests), "gives none pages, page 1 gave 2000000000", 1},
        {"a page count of 2e9 with a row count of 3",
         {page(2000000000, 3, 1000, {changed({1, 2, 3})})},
         false, {}, none, 1, "page 1 gives 2000000000 pages where 3 rows at 200 a page need 1", 1},
        {"a duplicated page",
         {page(3, none, 1000, {changed({1, 2})}), page(3, none, 2000, {changed({3, 4})}),
          page(3, none, 2000, {changed({3, 4})})},
         false, {}, none, 3, "page 3 repeats rows", 1},
        {"a page repeating a customer of the page before",
         {page(2, 2 * full, 1000, {changedRange(1, full)}), page(2, 2 * full, 2000, {changedRange(full, full)})},
         false, {}, none, 2, "399 distinct rows of 400", 1},
        {"an empty page",
         {page(3, none, 1000, {changed({1, 2})}), page(3, none, 2000, {}), page(3, none, 3000, {changed({3, 4})})},
         false, {}, none, 3, "page 2 is empty", 1},
        {"a missing page",
         {page(3, none, 1000, {changed({1, 2})}), page(3, none, 3000, {changed({5, 6})})},
         false, {}, none, 3, "page 3 gives none pages", 1},
        {"page 1 answered as page 3 of 5",
         {page(5, none, 1000, {changed({5, 6})}, 3)},
         false, {}, none, 1, "page 1 came back as page 3", 1},
        {"page 1 claiming 3 pages where the row count needs 5",
         {page(3, 5 * full, 1000, {changedRange(1, full)}), page(3, 5 * full, 2000, {changedRange(full + 1, full)}),
          page(3, 5 * full, 3000, {changedRange(2 * full + 1, full)})},
         false, {}, none, 1, "page 1 gives 3 pages where 1000 rows at 200 a page need 5", 1},
        {"a later page with another page count",
         {page(2, none, 1000, {changed({1, 2})}), page(3, none, 2000, {changed({3, 4})})},
         false, {}, none, 2, "page 2 gives 3 pages, page 1 gave 2", 1},
        {"fewer distinct customers than the row count",
         {page(1, 5, 1000, {changed({1, 2, 3})})},
         false, {}, none, 1, "3 distinct rows of 5", 1},
        {"page count 0 and an empty list",
         {page(0, 0, 3000, {})},
         true, {}, 3000, 1},
        {"page count 1, row count 0 and an empty list",
         {page(1, 0, 3000, {})},
         true, {}, 3000, 1},
        {"page count -7 with a row count of 2",
         {page(-7, 2, 3000, {changed({1, 2})})},
         false, {}, none, 1, "page 1 gives -7 pages where 2 rows at 200 a page need 1", 1},
        {"a last page with an older time than the stored one",
         {page(2, none, 6000, {changed({2, 3})}), page(2, none, 4000, {changed({4, 5})})},
         true, {1, 2, 3, 4, 5}, 5000, 2, "", 0,
         {page(1, 1, 5000, {changed({1})})}},
        {"a failure over a downloaded book keeps it and its time",
         {page(2, none, 6000, {changed({2, 3})}), page(2, none, 7000, {})},
         false, {1}, 5000, 2, "page 2 is empty", 1,
         {page(1, 1, 5000, {changed({1})})}},
        // Each skipped customer has a line of its own, and the page one that sums them up.
        {"malformed customers beside good ones",
         {page(1, qint64(std::size(kMalformedCustomers)) + 2, 1000, {group(kChanged, malformedBesideGoodOnes())})},
         true, {1, 2}, 1000, 1, "skipped", int(std::size(kMalformedCustomers)) + 1},
        {"a group without updatetype is no deletion",
         {page(1, 3, 2000,
               {QJsonObject{{"data", customers({1})}}, QJsonObject{{"updatetype", QJsonValue::Null}, {"data", customers({2})}},
                changed({3})})},
         true, {1, 2, 3}, 2000, 1, "group passed over", 3,
         {page(1, 2, 1000, {changed({1, 2})})}},
        {"an id written with spaces is read, one beyond the range of ids skipped alone",
         {page(1, 3, 1000,
               {group(kChanged, {customer(1), withCid(customer(2), " 42 "),
                                 withCid(customer(3), "9223372036854775807")})})},
         true, {1, 42}, 1000, 1, "skipped", 2},
        {"groups that are not objects are passed over",
         {page(1, 1, 1000, {5, "text", changed({4})})},
         true, {4}, 1000, 1, "group passed over", 3},
    };
}

// Brings up the server and user of SyncFixture, then a manager that reports to a recording
// delegate. Tests that need a whole download go through download(), which can be called more than
// once in a test.
class CustomerDownloadPages : public SyncFixture {
protected:
    void SetUp() override {
        SyncFixture::SetUp();
        manager = std::make_unique<CustomerDownloadManager>();
        manager->addTarget(&delegate);
    }

    // Serves `pages` and runs one download to its end; answers whether it finished.
    bool download(const QList<QJsonObject>& pages, bool pull) {
        server.withData([&](FakeData& data) { data.customerPages = pages; });
        // Forgets the requests of an earlier download, so that the bound on requests counts this
        // run alone.
        server.clearReceivedRequests();
        delegate.events.clear();
        manager->downloadCustomerBook(pull);
        EXPECT_TRUE(waitFor([&] { return delegate.ended(); })) << delegate.events.join(", ").toStdString();
        EXPECT_FALSE(manager->isDownloading());
        EXPECT_EQ(delegate.events.first(), pull ? "pull start" : "start");
        // A run that failed ends in another report, so it answers false without a check of its
        // own.
        return delegate.events.last() == (pull ? "pull finish" : "finish");
    }

    // Declared before the manager, so it is destroyed after it and the manager never outlives the
    // delegate it was given.
    RecordingDownloadDelegate delegate;
    std::unique_ptr<CustomerDownloadManager> manager;
};

// One case a test, each on its own server: a request a refused run sent before it was cancelled
// may reach its server late, and must not count against the next case's bound.
class PageSets : public CustomerDownloadPages, public testing::WithParamInterface<PageSetCase> {};

} // namespace

TEST_P(PageSets, PagesThatDoNotAddUpFailWholeAndBadCustomersAreSkipped) {
    const PageSetCase& c = GetParam();
    // Builds the book the case starts from. It must finish before the recording starts, or its
    // lines would be counted with those of the run under test.
    if (!c.earlier.isEmpty()) {
        ASSERT_TRUE(download(c.earlier, false));
    }
    {
        // The block ends the lock before the run starts. The handler takes the same mutex, so
        // holding it any longer would block whichever thread logs a line.
        QMutexLocker lock(&downloadLinesMutex);
        downloadLines.clear();
    }
    const RecordedRefusals refusals;
    // Installed only around the run and put back before the checks. Nothing between the two calls
    // may return early, or the handler would stay in place for later tests; that is why download()
    // uses EXPECT and not ASSERT.
    const QtMessageHandler previous = qInstallMessageHandler(captureDownloadLines);
    const bool finished = download(c.pages, !c.earlier.isEmpty());
    qInstallMessageHandler(previous);
    // What the operation log keeps: the refusal, or one line per page with skipped rows.
    const QStringList kept = refusals.lines();
    // The word belongs to the console line of a refusal; the kept line gives the reason without
    // it.
    EXPECT_EQ(kept.filter(" refused").size(), 0);
    if (!c.finishes) {
        // Stops here on an empty list, because last() below needs an entry.
        ASSERT_FALSE(kept.isEmpty());
        EXPECT_TRUE(kept.last().startsWith("customer-book download: ") && kept.last().contains(c.logged))
            << kept.join("\n").toStdString();
    } else if (*c.logged) {
        // The kept log has one line for a page, however many rows it lost. The malformed page
        // writes 18 console lines, one for each of its 17 bad customers and one summary, but
        // leaves a single line here.
        EXPECT_EQ(kept.filter(c.logged).size(), 1) << kept.join("\n").toStdString();
    }
    const QStringList lines = [] {
        QMutexLocker lock(&downloadLinesMutex);
        return downloadLines;
    }();
    // An empty text matches every line, so a case that names none accepts whatever the console
    // says.
    EXPECT_EQ(lines.filter(c.logged).size(), *c.logged ? c.loggedTimes : lines.size()) << lines.join("\n").toStdString();
    EXPECT_EQ(lines.filter("refused").size(), c.finishes ? 0 : 1);
    EXPECT_EQ(finished, c.finishes) << delegate.events.join(", ").toStdString();
    // Finish and failure are counted together: a run that reported both, or one of them twice,
    // would fail here. A report such as "failed failed" is one entry and counts once.
    EXPECT_EQ(delegate.events.filter(QRegularExpression("finish|failed")).size(), 1);
    EXPECT_EQ(storedCids(), c.stored);
    // A time that was never stored reads as an empty string, which equals the null QString used
    // for a case without one.
    EXPECT_EQ(storedUpdateTime(), c.time ? QString::number(*c.time) : QString());
    // With a page count of 2e9 and no row count, page 1 is asked for alone and then at most one
    // window of concurrent requests follows, so a huge count cannot set off as many requests.
    EXPECT_LE(server.receivedRequests(kPath).size(), c.maxRequests);
    // Whatever came before, the client asks for nothing more once the run has ended.
    EXPECT_EQ(manager->httpClient()->client()->operationCount(), 0);
}

// Each case is numbered by its place in the list, from 0, so adding one in the middle changes the
// test names of those after it.
INSTANTIATE_TEST_SUITE_P(Cases, PageSets, testing::ValuesIn(pageSetCases()));

// Maps each malformed entry alone between two good ones, without server or book, so a failure
// names the very entry that caused it.
TEST(CustomerDownloadPageTest, EachCustomerThatDoesNotMapCostsOnlyItself) {
    for (const char* json : kMalformedCustomers) {
        SCOPED_TRACE(json);
        const CustomerDownloadPage page =
            CustomerDownloadPage::fromGroups({group(kChanged, {customer(1), parsed(json), customer(2)})});
        ASSERT_EQ(page.modified.size(), 2);
        EXPECT_EQ(page.modified[0].cid, 1);
        EXPECT_EQ(page.modified[0].name, QStringLiteral("客户1"));
        EXPECT_EQ(page.modified[1].cid, 2);
        // A skipped customer still counts as a row. The row count check relies on this: a page of
        // 19 rows with 17 skipped matches a row count of 19.
        EXPECT_EQ(page.rows, 3);
        EXPECT_EQ(page.skipped, 1);
    }
}

// The bound is inclusive and holds for numbers and text alike: kMaxCid itself is read in both
// forms, while 9007199254740992 is among the malformed ids in both.
TEST(CustomerDownloadPageTest, IdsWithinTheRangeOfIdsAreReadAsWrittenOrAsTextWithSpaces) {
    const struct {
        QJsonValue cid;
        qint64 read;
    } cases[] = {
        {42, 42}, {"42", 42}, {" 42 ", 42}, {"\t42\n", 42}, {"+42", 42},
        {CustomerDownloadPage::kMaxCid, CustomerDownloadPage::kMaxCid},
        {QString::number(CustomerDownloadPage::kMaxCid), CustomerDownloadPage::kMaxCid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(JsonCodecText::describe(c.cid).toStdString());
        const CustomerDownloadPage page = CustomerDownloadPage::fromGroups({group(kChanged, {withCid(customer(1), c.cid)})});
        ASSERT_EQ(page.modified.size(), 1);
        EXPECT_EQ(page.modified[0].cid, c.read);
        EXPECT_EQ(page.skipped, 0);
    }
}

TEST(CustomerDownloadPageTest, OnlyGroupsOfAWholeUpdateTypeOfOneOrZeroCount) {
    struct Case {
        QJsonValue updateType;
        qsizetype modified;
        qsizetype deleted;
    };
    // Text is read like a number, but nothing is rounded or converted further: 0.5 must not become
    // 0, which would delete the customer, and true must not become 1. Undefined stands for a group
    // without the key.
    const Case cases[] = {
        {1, 1, 0},    {0, 0, 1}, {"1", 1, 0}, {"0", 0, 1}, {QJsonValue::Undefined, 0, 0}, {QJsonValue::Null, 0, 0},
        {2, 0, 0},    {-1, 0, 0}, {0.5, 0, 0}, {"delete", 0, 0}, {QJsonObject{}, 0, 0}, {true, 0, 0},
    };
    for (const Case& c : cases) {
        QJsonObject group{{"data", QJsonArray{customer(9)}}};
        if (!c.updateType.isUndefined())
            group.insert("updatetype", c.updateType);
        SCOPED_TRACE(QJsonDocument(group).toJson(QJsonDocument::Compact).toStdString());
        const CustomerDownloadPage page = CustomerDownloadPage::fromGroups({group});
        EXPECT_EQ(page.modified.size(), c.modified);
        EXPECT_EQ(page.deleted.size(), c.deleted);
        // The rows of a group that is passed over are counted too, so a reply holding such a group
        // can still match its row count.
        EXPECT_EQ(page.rows, 1);
    }
}

// One reply written straight to the book, by the rules of a run: changes before deletions, bad
// customers and groups of other types skipped. It asks the server nothing and stores no time.
TEST_F(CustomerDownloadPages, DealDataWritesOneReplysGroupsToTheBookByTheRulesOfARun) {
    // The reply carries a page time of 9000, so the check further down that no time is stored has
    // something to catch.
    const auto reply = [](const QJsonArray& groups) { return *MResult::fromJson(page(1, std::nullopt, 9000, groups)); };
    ASSERT_TRUE(manager->dealData(reply({changed({1, 2, 3})})));
    EXPECT_EQ(storedCids(), (QSet<qint64>{1, 2, 3}));

    QJsonObject renamed = customer(2);
    renamed.insert("name", QStringLiteral("改名"));
    QJsonArray changes = malformedBesideGoodOnes(); // 1 and 2, and the ones that do not map
    // Customer 2 now stands twice in the same group, first under the usual name and then renamed.
    // The later entry must win.
    changes.append(renamed);
    changes.append(customer(4));
    // The deletion of 4 comes first in the reply but must be applied last. From 1, 2 and 3, the
    // changes give 1, 2, 3 and 4, and the deletions then leave 1 and 2. Writing in reply order
    // would leave 4 in the book. Customers 7 and 8 must not appear, since their groups have an
    // unknown type or none.
    const QJsonArray groups{
        group(0, QJsonArray{QJsonObject{{"cid", 3}}, QJsonObject{{"cid", 4}}}), // before the change of 4
        group(kChanged, changes),
        group(2, customers({7})),
        QJsonObject{{"data", customers({8})}},
    };
    ASSERT_TRUE(manager->dealData(reply(groups)));
    EXPECT_EQ(storedCids(), (QSet<qint64>{1, 2}));
    for (const CustomerBookEntity& stored :
         DBHelperCustomerBook::sharedInstance()->customerBookDB()->getAllCustomersByTimeDesc()) {
        EXPECT_EQ(stored.name, stored.cid == 2 ? QStringLiteral("改名") : QStringLiteral("客户1"));
    }
    EXPECT_TRUE(storedUpdateTime().isEmpty());
    EXPECT_TRUE(server.receivedRequests(kPath).isEmpty());

    // With nobody signed in there is no book to write to, and dealData must say so by its answer.
    signOut();
    EXPECT_FALSE(manager->dealData(reply({changed({5})})));
}
