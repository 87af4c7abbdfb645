#include "SyncFixture.h"

#include "data/net/RKSHttpRequestClient.h"
#include "data/net/RKSHttpRequestErrorCode.h"
#include "data/net/ZRHttpError.h"
#include "data/sync/RequestUploadSender.h"
#include "fakeserver/FakeSalesHistory.h"
#include "platform/foundation/Dispatch.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <optional>

namespace {

constexpr int kOlderRecords = 600;

// Every worker of the background pool busy until released, as a burst of long work would keep
// them: what the pool is handed meanwhile waits.
class BackgroundPoolHold {
public:
    BackgroundPoolHold() : workers_(QThread::idealThreadCount()) {
        for (int i = 0; i < workers_; ++i) {
            Dispatch::background([this] {
                ++started_;
                gate_.acquire();
            });
        }
    }
    ~BackgroundPoolHold() {
        release();
        Dispatch::waitForBackground();
    }

    [[nodiscard]] bool waitUntilHeld() {
        return waitFor([this] { return started_ == workers_; });
    }
    void release() {
        if (!released_)
            gate_.release(workers_);
        released_ = true;
    }

private:
    const int workers_;
    QSemaphore gate_;
    std::atomic<int> started_ = 0;
    bool released_ = false;
};

struct Read {
    int answers = 0;
    std::optional<CustomerDetailEntity> customer;
    std::optional<UploadFailure> failure;
};

class RequestUploadSenderTest : public SyncFixture {
protected:
    // The demo salesperson's first customer, with a timeline long enough to hold the window.
    qint64 longWorkedCustomer() {
        return server.withData([](FakeData& data) {
            const qint64 salesId = data.userByPhone(FakeData::kDemoPhone)->id;
            const qint64 cid = std::find_if(data.customers.cbegin(), data.customers.cend(),
                                            [salesId](const FakeCustomer& customer) {
                                                return customer.salesId == salesId;
                                            })->id;
            QRandomGenerator random(7);
            FakeSalesHistory::addOlderRecords(data, cid, kOlderRecords, data.now(), random);
            return cid;
        });
    }

    int contactsOnServer(qint64 cid) {
        return server.withData([cid](FakeData& data) {
            return int(std::count_if(data.contacts.cbegin(), data.contacts.cend(),
                                     [cid](const FakeContact& contact) { return contact.customerId == cid; }));
        });
    }

    qint64 salesId() {
        return server.withData([](FakeData& data) { return data.userByPhone(FakeData::kDemoPhone)->id; });
    }
};

// The worker reads a customer's whole timeline before it sends again a record whose upload went
// unanswered: thousands of records whose parsing and mapping would hold the window. That work is
// the background pool's, so while every worker of the pool is held the answer waits, whatever it
// says; only a failure of the connection, which has nothing to parse, comes at once.
TEST_F(RequestUploadSenderTest, ATimelineReadIsParsedAndMappedOnTheBackgroundPool) {
    enum class Reply { Timeline, NotTheirCustomer, Refused, Dropped };
    const struct {
        const char* name;
        Reply reply;
        bool waitsForThePool;
        std::optional<qint64> failureCode; // nothing for the timeline itself
    } cases[] = {
        {"a customer's long timeline", Reply::Timeline, true, std::nullopt},
        {"a reply without the customer", Reply::NotTheirCustomer, true, RKSHttpRequestErrorCode::MappingFailed},
        {"the server's refusal", Reply::Refused, true, 5},
        {"a dropped connection", Reply::Dropped, false, ZRHttpError::NetworkConnectionLost},
    };
    const qint64 cid = longWorkedCustomer();
    RequestUploadSender sender;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearFaults();
        if (c.reply == Reply::Refused)
            server.setFault("getclientinfocps", FakeFault::refusal(5, QStringLiteral("客户已转出")));
        if (c.reply == Reply::Dropped)
            server.setFault("getclientinfocps", FakeFault::dropConnection());
        BackgroundPoolHold hold;
        ASSERT_TRUE(hold.waitUntilHeld());
        Read read;
        sender.readCustomer(
            salesId(), c.reply == Reply::NotTheirCustomer ? cid + 100000 : cid,
            [&read](const CustomerDetailEntity& customer) {
                ++read.answers;
                read.customer = customer;
            },
            [&read](const UploadFailure& failure) {
                ++read.answers;
                read.failure = failure;
            });
        ASSERT_TRUE(waitFor([] { return RKSHttpRequestClient::APPClient()->client()->operationCount() == 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(read.answers, c.waitsForThePool ? 0 : 1) << "answered while the pool was held";
        hold.release();
        ASSERT_TRUE(waitFor([&read] { return read.answers > 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(read.answers, 1);
        if (c.failureCode) {
            ASSERT_TRUE(read.failure.has_value());
            EXPECT_EQ(read.failure->code, *c.failureCode);
        } else {
            ASSERT_TRUE(read.customer.has_value());
            EXPECT_EQ(read.customer->cid, cid);
            EXPECT_EQ(read.customer->contactdetails.size(), contactsOnServer(cid));
        }
    }
}

} // namespace
