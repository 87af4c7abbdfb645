#include "data/sync/CustomerDownloadManager.h"

#include "data/store/CustomerBookDB.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "support/QueueHold.h"
#include "sync/RecordingDownloadDelegate.h"
#include "sync/SyncFixture.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr int kBookSize = 1000; // 30 demo customers and 970 generated ones: five pages
const QString kPath = QStringLiteral("getclientsbyincrementalupdate");

QStringList fivePages(const QString& event) {
    QStringList reports;
    for (const char* fraction : {"0.2", "0.4", "0.6", "0.8", "1"})
        reports.append(event + " " + fraction);
    return reports;
}

QList<CustomerBookEntity> storedBook() {
    return DBHelperCustomerBook::sharedInstance()->customerBookDB()->getAllCustomersByTimeDesc();
}

QSet<qint64> cidsOf(const QList<CustomerBookEntity>& customers) {
    QSet<qint64> cids;
    for (const CustomerBookEntity& customer : customers)
        cids.insert(customer.cid);
    return cids;
}

template <typename Field>
QList<Field> valuesOf(const QList<CustomerBookEntity>& customers, Field CustomerBookEntity::*field) {
    QList<Field> values;
    for (const CustomerBookEntity& customer : customers)
        values.append(customer.*field);
    return values;
}

QString storedUpdateTime(const QString& phone) {
    return UserDefaults::standard().string("Customer_UpdateTime" + phone);
}

class CustomerDownloadTest : public SyncFixture {
protected:
    CustomerDownloadTest() : SyncFixture(FakeData::generated(kBookSize - 30)) {}

    void SetUp() override {
        Clock::setTimeZone(QTimeZone(8 * 3600)); // the device's zone, which the asked time is written in
        SyncFixture::SetUp();
        // A download asks with the stored time in whole seconds, so the server sends again what
        // changed within that second; whole-second times keep each change in one run only.
        server.withData([](FakeData& data) {
            for (FakeCustomer& customer : data.customers)
                customer.updateTime -= customer.updateTime % 1000;
        });
        manager = std::make_unique<CustomerDownloadManager>();
        manager->addTarget(&delegate);
    }

    // Runs one download to its end and answers its reports.
    QStringList download(bool pull) {
        delegate.events.clear();
        manager->downloadCustomerBook(pull);
        EXPECT_TRUE(waitFor([&] { return delegate.ended(); }))
            << delegate.events.join(", ").toStdString();
        EXPECT_FALSE(manager->isDownloading());
        EXPECT_FALSE(delegate.offMainThread);
        return delegate.events;
    }

    QSet<qint64> serverCids() {
        return server.withData([](FakeData& data) {
            QSet<qint64> cids;
            for (const FakeCustomer& customer : data.customers)
                cids.insert(customer.id);
            return cids;
        });
    }

    qint64 newestChange() {
        return server.withData([](FakeData& data) {
            qint64 newest = 0;
            for (const FakeCustomer& customer : data.customers)
                newest = qMax(newest, customer.updateTime);
            return newest;
        });
    }

    // A whole second well after every change the server holds.
    qint64 laterThanEveryChange() { return (newestChange() / 1000 + 10) * 1000; }

    void changeCustomer(int index, const QString& name, qint64 time) {
        server.withData([&](FakeData& data) {
            data.customers[index].name = name;
            data.customers[index].updateTime = time;
        });
    }

    qint64 removeCustomer(int index, qint64 time) {
        return server.withData([&](FakeData& data) {
            const qint64 cid = data.customers.at(index).id;
            data.removeCustomer(cid, time);
            return cid;
        });
    }

    // Every customer of the server changed at `time`, so that a pull has five pages again.
    void touchEveryCustomer(qint64 time) {
        server.withData([&](FakeData& data) {
            for (FakeCustomer& customer : data.customers)
                customer.updateTime = time;
        });
    }

    // Starts a download and, once its last page is in, holds the signed-in user's store busy
    // with `hold`, so the final write is queued behind the hold.
    ::testing::AssertionResult downloadAndHoldTheStoreAtTheLastPage(std::unique_ptr<QueueHold>& hold) {
        const std::shared_ptr<DatabaseQueue> store = DBHelperCustomerBook::sharedInstance()->database();
        delegate.onProgress = [store, &hold](double fraction) {
            if (fraction == 1.0)
                hold = std::make_unique<QueueHold>(store);
        };
        manager->downloadCustomerBook(false);
        if (!waitFor([&] { return hold != nullptr; }) || !hold->waitUntilHeld())
            return ::testing::AssertionFailure() << "the last page never came in";
        return ::testing::AssertionSuccess();
    }

    // Another salesperson takes over the app at once, without a sign-out: the stores now are
    // theirs.
    ::testing::AssertionResult takeOverAs(const QString& phone) {
        MUserInfo other = *UserInfo::User();
        other.userId = 4242;
        other.userPhone = phone;
        closeDatabases();
        UserInfo::setUser(other);
        if (!UserInfo::createUserDirectory() ||
            !DBHelper::sharedInstance()->Open(UserInfo::UserDirectory()) ||
            !DBHelperCustomerBook::sharedInstance()->Open(UserInfo::UserDirectory()))
            return ::testing::AssertionFailure()
                   << "the stores of " << phone.toStdString() << " did not open";
        return ::testing::AssertionSuccess();
    }

    RecordingDownloadDelegate delegate;
    std::unique_ptr<CustomerDownloadManager> manager;
};

TEST_F(CustomerDownloadTest, AFirstDownloadStoresTheWholeBookWithAProgressReportPerPage) {
    manager->downloadCustomerBook(false);
    EXPECT_EQ(delegate.events, QStringList{"start"}); // told before the first page is asked for
    EXPECT_TRUE(manager->isDownloading());
    ASSERT_TRUE(waitFor([&] { return delegate.ended(); }));
    EXPECT_EQ(delegate.events, QStringList{"start"} + fivePages("progress") + QStringList{"finish"});
    EXPECT_FALSE(delegate.offMainThread);

    // The first page gives the count; the others may come in any order.
    const QList<FakeRequest> pages = server.receivedRequests(kPath);
    ASSERT_EQ(pages.size(), 5);
    EXPECT_EQ(pages.first().param("pageindex"), "1");
    QStringList asked;
    for (const FakeRequest& page : pages) {
        EXPECT_EQ(page.method, "GET");
        EXPECT_EQ(page.param("pagesize"), "200");
        EXPECT_EQ(page.param("sid"), "1001");
        EXPECT_EQ(page.param("lastupdatetime"), "1970-01-01 08:00:00");
        EXPECT_FALSE(page.hasParam("TIMEOUT"));
        asked.append(page.param("pageindex"));
    }
    asked.sort();
    EXPECT_EQ(asked, (QStringList{"1", "2", "3", "4", "5"}));

    const QList<CustomerBookEntity> book = storedBook();
    EXPECT_EQ(book.size(), kBookSize);
    EXPECT_EQ(cidsOf(book), serverCids());
    const FakeCustomer first = server.withData([](FakeData& data) { return data.customers.first(); });
    const auto stored =
        std::find_if(book.begin(), book.end(), [&](const auto& c) { return c.cid == first.id; });
    ASSERT_NE(stored, book.end());
    EXPECT_EQ(stored->name, first.name);
    EXPECT_EQ(stored->phone, first.phone);
    EXPECT_EQ(stored->contacttime, first.lastContactTime / 1000);
    EXPECT_FALSE(stored->nameFullPY.isEmpty());
    EXPECT_EQ(storedUpdateTime(FakeData::kDemoPhone), QString::number(newestChange()));
}

TEST_F(CustomerDownloadTest, APullWritesTheChangesAndDeletionsAndHandsThemOverInReplyOrder) {
    download(false);
    const QString askedWith = UserInfo::getLastUpdateTime();
    const qint64 later = laterThanEveryChange();
    changeCustomer(3, "改名一", later + 1000);
    const qint64 removedFirst = removeCustomer(10, later + 2000);
    changeCustomer(5, "改名二", later + 3000);
    const qint64 removedSecond = removeCustomer(20, later + 4000);

    EXPECT_EQ(download(true), (QStringList{"pull start", "pull progress 1", "pull finish"}));
    EXPECT_EQ(server.lastRequest(kPath)->param("lastupdatetime"), askedWith);

    // A page lists its changed customers, then its deleted ones.
    QStringList handedOver;
    for (const CustomerBookEntity& change : delegate.pulled) {
        handedOver.append(
            QStringLiteral("%1:%2").arg(change.updateType).arg(change.updateType ? change.name : ""));
    }
    EXPECT_EQ(handedOver, (QStringList{"1:改名一", "1:改名二", "0:", "0:"}));
    EXPECT_EQ(delegate.pulled[2].cid, removedFirst);
    EXPECT_EQ(delegate.pulled[3].cid, removedSecond);

    const QList<CustomerBookEntity> book = storedBook();
    EXPECT_EQ(book.size(), kBookSize - 2);
    EXPECT_EQ(cidsOf(book), serverCids());
    const QList<QString> names = valuesOf(book, &CustomerBookEntity::name);
    EXPECT_TRUE(names.contains("改名一") && names.contains("改名二"));
    EXPECT_EQ(storedUpdateTime(FakeData::kDemoPhone), QString::number(later + 4000));
}

TEST_F(CustomerDownloadTest, APullWithoutChangesEndsAfterOnePageAndKeepsTheBook) {
    download(false);
    const QString time = storedUpdateTime(FakeData::kDemoPhone);
    EXPECT_EQ(download(true), (QStringList{"pull start", "pull progress 1", "pull finish"}));
    EXPECT_TRUE(delegate.pulled.isEmpty());
    EXPECT_EQ(storedBook().size(), kBookSize);
    EXPECT_EQ(storedUpdateTime(FakeData::kDemoPhone), time);
}

TEST_F(CustomerDownloadTest, AFullDownloadOverAnEarlierBookAlsoRemovesTheDeletedCustomers) {
    download(false);
    const qint64 removed = removeCustomer(0, laterThanEveryChange());
    EXPECT_EQ(download(false), (QStringList{"start", "progress 1", "finish"}));
    const QSet<qint64> stored = cidsOf(storedBook());
    EXPECT_FALSE(stored.contains(removed));
    EXPECT_EQ(stored, serverCids());
}

TEST_F(CustomerDownloadTest, AFailureOnPageThreeWritesNothingAndKeepsTheUpdateTime) {
    const FakeFault faults[] = {FakeFault::dropConnection(), FakeFault::refusal(5, "服务器忙"),
                                FakeFault::missingResult(), FakeFault::notJson()};
    // Runs a download whose page 3 fails with `fault`: one start, then at most the first two
    // pages' progress, then exactly one failure.
    const auto failingOnPageThree = [&](bool pull, const FakeFault& fault) {
        server.clearFaults();
        server.setFault(kPath, fault.whenParam("pageindex", "3"));
        const QString prefix = pull ? "pull " : "";
        const QStringList events = download(pull);
        EXPECT_EQ(events.first(), prefix + "start");
        EXPECT_EQ(events.last(), prefix + "failed failed");
        EXPECT_EQ(events.count(prefix + "failed failed"), 1);
        EXPECT_FALSE(events.contains(prefix + "progress 0.6")) << events.join(", ").toStdString();
    };
    for (const FakeFault& fault : faults) {
        SCOPED_TRACE(int(fault.kind));
        // A first download leaves the book empty and never downloaded.
        failingOnPageThree(false, fault);
        EXPECT_TRUE(storedBook().isEmpty());
        EXPECT_FALSE(UserInfo::isCustomerBookHadDownload());
    }

    server.clearFaults();
    download(false);
    const QList<CustomerBookEntity> before = storedBook();
    const QString time = storedUpdateTime(FakeData::kDemoPhone);
    const QString askedWith = UserInfo::getLastUpdateTime();
    touchEveryCustomer(laterThanEveryChange());
    changeCustomer(0, "不该写入", laterThanEveryChange());
    for (const FakeFault& fault : faults) {
        SCOPED_TRACE(int(fault.kind));
        // A pull over a downloaded book leaves it and its time as they were.
        failingOnPageThree(true, fault);
        const QList<CustomerBookEntity> after = storedBook();
        EXPECT_EQ(cidsOf(after), cidsOf(before));
        EXPECT_EQ(valuesOf(after, &CustomerBookEntity::name), valuesOf(before, &CustomerBookEntity::name));
        EXPECT_EQ(storedUpdateTime(FakeData::kDemoPhone), time);
    }

    // The next run asks for the same changes again.
    server.clearFaults();
    EXPECT_EQ(download(true),
              QStringList{"pull start"} + fivePages("pull progress") + QStringList{"pull finish"});
    EXPECT_EQ(server.lastRequest(kPath)->param("lastupdatetime"), askedWith);
    EXPECT_EQ(delegate.pulled.size(), kBookSize);
    EXPECT_TRUE(valuesOf(storedBook(), &CustomerBookEntity::name).contains("不该写入"));
}

// A screen following a run it did not start hears each of the run's reports right after the
// delegate: every page's share, then the end, written or not, in either mode.
TEST_F(CustomerDownloadTest, ListenersHearEveryShareAndTheEndRightAfterTheDelegate) {
    QObject::connect(manager.get(), &CustomerDownloadManager::progressed, &delegate, [&](double fraction) {
        delegate.events.append(QStringLiteral("heard %1").arg(fraction));
    });
    QObject::connect(manager.get(), &CustomerDownloadManager::ended, &delegate, [&](bool written) {
        delegate.events.append(written ? QStringLiteral("heard written") : QStringLiteral("heard failed"));
    });
    const struct {
        const char* name;
        bool pull;
        std::optional<FakeFault> pageThree;
        const char* end;
    } cases[] = {
        {"a first download", false, std::nullopt, "heard written"},
        {"a pull", true, std::nullopt, "heard written"},
        {"a failure on page three", false, FakeFault::status(500), "heard failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearFaults();
        if (c.pageThree) {
            server.setFault(kPath, c.pageThree->whenParam("pageindex", "3"));
        }
        touchEveryCustomer(laterThanEveryChange());
        const QStringList events = download(c.pull);
        ASSERT_GE(events.size(), 3);
        EXPECT_EQ(events.last(), c.end);
        for (qsizetype i = 0; i + 1 < events.size(); ++i) {
            const QString event = events.at(i);
            if (event.contains("progress")) {
                EXPECT_EQ(events.at(i + 1), "heard " + event.section(' ', -1)) << event.toStdString();
            }
        }
        EXPECT_EQ(events.count(c.end), 1);
    }
}

TEST_F(CustomerDownloadTest, SigningOutDuringADownloadCancelsItAndWritesNothingForTheNextUser) {
    const QString colleague = colleaguePhone();
    delegate.onProgress = [&](double fraction) {
        if (fraction == 0.4) {
            // What the sign-out chain does: end the download, then the session and the stores.
            manager->cancelDownload();
            signOut();
        }
    };
    manager->downloadCustomerBook(false);
    ASSERT_TRUE(waitFor([&] { return delegate.ended(); }));
    EXPECT_EQ(delegate.events, (QStringList{"start", "progress 0.2", "progress 0.4", "failed failed"}));
    EXPECT_FALSE(manager->isDownloading());

    EXPECT_EQ(manager->httpClient()->client()->operationCount(), 0);

    delegate.onProgress = nullptr;
    signIn(colleague);
    EXPECT_EQ(delegate.events.size(), 4);
    EXPECT_TRUE(storedBook().isEmpty());
    EXPECT_TRUE(storedUpdateTime(colleague).isEmpty());
    EXPECT_TRUE(storedUpdateTime(FakeData::kDemoPhone).isEmpty());
    EXPECT_TRUE(server.receivedRequests(kPath).isEmpty());

    // The next user's own download is a first download of their own (empty) book.
    EXPECT_EQ(download(false), (QStringList{"start", "progress 1", "finish"}));
    EXPECT_TRUE(storedBook().isEmpty());
    EXPECT_FALSE(storedUpdateTime(colleague).isEmpty());
}

TEST_F(CustomerDownloadTest, ARunWhoseUserChangedWithoutACancelEndsInFailureAndWritesNothing) {
    const QString colleague = colleaguePhone();
    for (const double switchAt : {0.4, 1.0}) {
        SCOPED_TRACE(switchAt);
        signIn(FakeData::kDemoPhone);
        delegate.onProgress = [&, switchAt](double fraction) {
            if (fraction != switchAt)
                return;
            EXPECT_TRUE(takeOverAs(colleague));
        };
        const QStringList events = download(false);
        EXPECT_EQ(events.last(), "failed failed");
        EXPECT_EQ(events.count("failed failed"), 1);
        EXPECT_TRUE(storedBook().isEmpty());
        EXPECT_TRUE(storedUpdateTime(colleague).isEmpty());
        EXPECT_TRUE(storedUpdateTime(FakeData::kDemoPhone).isEmpty());
        closeDatabases();
    }
}

TEST_F(CustomerDownloadTest, AUserChangeDuringTheFinalWriteStoresNothingUnderTheNewUser) {
    const QString colleague = colleaguePhone();
    // Once the last page is in, the first user's store is held busy, so the final write waits on
    // it while another user takes over the app: it lands in the first user's own file, or is
    // refused once that file is closed. The close waits for what was handed before it, so the
    // hold lets go once the file is closed.
    std::unique_ptr<QueueHold> hold;
    ASSERT_TRUE(downloadAndHoldTheStoreAtTheLastPage(hold));

    hold->releaseOnceClosed();
    ASSERT_TRUE(takeOverAs(colleague));

    ASSERT_TRUE(waitFor([&] { return delegate.ended(); }));
    EXPECT_EQ(delegate.events.last(), "failed failed");
    EXPECT_EQ(delegate.events.count("failed failed"), 1);
    EXPECT_FALSE(manager->isDownloading());
    EXPECT_TRUE(storedBook().isEmpty());
    EXPECT_TRUE(storedUpdateTime(colleague).isEmpty());
    EXPECT_TRUE(storedUpdateTime(FakeData::kDemoPhone).isEmpty());
}

TEST_F(CustomerDownloadTest, AUserChangeOnceTheFinalWriteLandedButBeforeItsAnswerCameStoresNoTime) {
    const QString colleague = colleaguePhone();
    // Once the last page is in, the first user's store is held busy, so that the final write
    // is known to be queued behind it.
    const std::shared_ptr<CustomerBookDB> firstBook =
        DBHelperCustomerBook::sharedInstance()->customerBookDB();
    std::unique_ptr<QueueHold> hold;
    ASSERT_TRUE(downloadAndHoldTheStoreAtTheLastPage(hold));
    hold->release();
    // The main thread takes no event until the whole book is written, so the write's answer
    // waits for it.
    const QDeadlineTimer deadline(kWorkWaitMs);
    while (firstBook->getAllCustomersByTimeDesc().size() < kBookSize && !deadline.hasExpired()) {
    }
    ASSERT_EQ(firstBook->getAllCustomersByTimeDesc().size(), kBookSize);

    ASSERT_TRUE(takeOverAs(colleague));

    ASSERT_TRUE(waitFor([&] { return delegate.ended(); }));
    EXPECT_EQ(delegate.events.last(), "failed failed");
    EXPECT_EQ(delegate.events.count("failed failed"), 1);
    EXPECT_FALSE(manager->isDownloading());
    EXPECT_TRUE(storedBook().isEmpty());
    EXPECT_TRUE(storedUpdateTime(colleague).isEmpty());
    EXPECT_TRUE(storedUpdateTime(FakeData::kDemoPhone).isEmpty());
}

TEST_F(CustomerDownloadTest, AResetEmptiesTheBookAndTheNextRunIsAFirstDownloadInEitherMode) {
    QList<double> progress;
    delegate.onProgress = [&](double) { progress.append(manager->downloadProgress()); };
    EXPECT_EQ(manager->downloadProgress(), 0.0);
    download(false);
    EXPECT_FALSE(manager->isPullDownloaded());
    EXPECT_EQ(progress, (QList<double>{0.2, 0.4, 0.6, 0.8, 1.0}));
    EXPECT_EQ(manager->downloadProgress(), 0.0);

    manager->resetCustomerBook();
    EXPECT_TRUE(storedUpdateTime(FakeData::kDemoPhone).isEmpty());
    EXPECT_FALSE(UserInfo::isCustomerBookHadDownload());
    ASSERT_TRUE(waitFor([] { return storedBook().isEmpty(); }));

    server.clearReceivedRequests();
    EXPECT_EQ(download(true),
              QStringList{"pull start"} + fivePages("pull progress") + QStringList{"pull finish"});
    EXPECT_TRUE(manager->isPullDownloaded());
    EXPECT_EQ(server.lastRequest(kPath)->param("lastupdatetime"), "1970-01-01 08:00:00");
    EXPECT_EQ(delegate.pulled.size(), kBookSize);
    EXPECT_EQ(cidsOf(storedBook()), serverCids());
    EXPECT_EQ(storedUpdateTime(FakeData::kDemoPhone), QString::number(newestChange()));
}

// A reset while pages are still coming cancels the run; one while its final write waits on the
// store lets that write land first and then empties the book. Either way the run stores no time
// and the next run is a first download.
TEST_F(CustomerDownloadTest, AResetDuringARunCancelsItAndLeavesTheBookEmpty) {
    for (const double resetAt : {0.4, 1.0}) {
        SCOPED_TRACE(resetAt);
        download(false);
        touchEveryCustomer(laterThanEveryChange());
        const std::shared_ptr<DatabaseQueue> store = DBHelperCustomerBook::sharedInstance()->database();
        QSemaphore busy;
        QSemaphore released;
        delegate.events.clear();
        delegate.onProgress = [&](double fraction) {
            if (fraction != resetAt)
                return;
            if (resetAt < 1.0) {
                manager->resetCustomerBook();
                return;
            }
            // The final write is asked for right after this report, and waits on the store.
            store->async(
                [&](SQLite::Database&) {
                    busy.release();
                    released.acquire();
                },
                [](bool) {});
        };
        manager->downloadCustomerBook(true);
        if (resetAt == 1.0) {
            ASSERT_TRUE(waitFor([&] { return busy.available() > 0; }));
            manager->resetCustomerBook();
            released.release();
        }
        ASSERT_TRUE(waitFor([&] { return delegate.ended(); }));
        delegate.onProgress = nullptr;
        EXPECT_EQ(delegate.events.last(), "pull failed failed");
        EXPECT_EQ(delegate.events.count("pull failed failed"), 1);
        EXPECT_FALSE(manager->isDownloading());
        EXPECT_EQ(manager->httpClient()->client()->operationCount(), 0);
        ASSERT_TRUE(waitFor([] { return storedBook().isEmpty(); }));
        EXPECT_TRUE(storedUpdateTime(FakeData::kDemoPhone).isEmpty());

        server.clearReceivedRequests();
        EXPECT_EQ(download(true).last(), "pull finish");
        EXPECT_EQ(server.lastRequest(kPath)->param("lastupdatetime"), "1970-01-01 08:00:00");
        EXPECT_EQ(cidsOf(storedBook()), serverCids());
    }
}

TEST_F(CustomerDownloadTest, AStartWhileARunIsUnderWayOrWithoutAUserDoesNothing) {
    manager->downloadCustomerBook(false);
    manager->downloadCustomerBook(true);
    ASSERT_TRUE(waitFor([&] { return delegate.ended(); }));
    EXPECT_EQ(delegate.events.count("start"), 1);
    EXPECT_EQ(delegate.events.count("pull start"), 0);
    EXPECT_EQ(server.receivedRequests(kPath).size(), 5);

    signOut();
    delegate.events.clear();
    server.clearReceivedRequests();
    manager->downloadCustomerBook(false);
    EXPECT_FALSE(manager->isDownloading());
    EXPECT_TRUE(delegate.events.isEmpty());
    EXPECT_EQ(manager->httpClient()->client()->operationCount(), 0);
}

} // namespace
