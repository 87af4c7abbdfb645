#include "UserDatabasesFixture.h"

#include "data/store/ContactQueueDB.h"
#include "data/store/CustomerBookDB.h"
#include "support/QueueHold.h"
#include "support/WaitFor.h"

#include <functional>
#include <optional>

namespace {

using Done = std::function<void(bool)>;
// An asynchronous write of the record `key` through the table object the file has now.
using Write = std::function<void(qint64 key, Done done)>;

class UserDatabaseClose : public UserDatabasesFixture {};

// However busy a file's queue is when the user's files close (a sign-out, the next sign-in),
// a write handed to its table before the close lands and is answered, and the file opened
// again holds it; a write handed to the same table object after the close is refused.
TEST_F(UserDatabaseClose, AWriteHandedToEitherFileBeforeItClosesIsThereWhenItOpensAgain) {
    const struct {
        const char* name;
        std::function<std::shared_ptr<DatabaseQueue>()> queue;
        std::function<Write()> writer;
        std::function<bool(qint64 key)> holds;
    } files[] = {
        {"rksDB.db, a call queued", [] { return DBHelper::sharedInstance()->database(); },
         [] {
             return [table = DBHelper::sharedInstance()->contactQueueDB()](qint64 key, Done done) {
                 ContactInfoData call;
                 call.cid = key;
                 table->insertContactData(call, nullptr, [done](qint64 row) { done(row > 0); });
             };
         },
         [](qint64 key) {
             return !DBHelper::sharedInstance()->contactQueueDB()->getAllContactDataByCid(key).isEmpty();
         }},
        {"CustomerBookDB.db, a customer added",
         [] { return DBHelperCustomerBook::sharedInstance()->database(); },
         [] {
             return
                 [table = DBHelperCustomerBook::sharedInstance()->customerBookDB()](qint64 key, Done done) {
                     CustomerBookEntity customer;
                     customer.cid = key;
                     customer.name = QStringLiteral("林海");
                     table->addCustomer(customer, nullptr, done);
                 };
         },
         [](qint64 key) {
             return DBHelperCustomerBook::sharedInstance()->customerBookDB()->customerForCId(key).has_value();
         }},
    };
    constexpr qint64 kBefore = 9001;
    constexpr qint64 kAfter = 9002;
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        std::optional<bool> before;
        std::optional<bool> after;
        {
            QueueHold busy(file.queue());
            ASSERT_TRUE(busy.waitUntilHeld());
            const Write write = file.writer();
            write(kBefore, [&](bool written) { before = written; });
            busy.releaseOnceClosed();
            closeAll();
            write(kAfter, [&](bool written) { after = written; });
        }
        openUser(QStringLiteral("13800000000"));
        EXPECT_TRUE(file.holds(kBefore)) << "the file opened again holds the write handed before the close";
        EXPECT_FALSE(file.holds(kAfter));
        ASSERT_TRUE(waitFor([&] { return before && after; }));
        EXPECT_TRUE(*before);
        EXPECT_FALSE(*after);
    }
}

} // namespace
