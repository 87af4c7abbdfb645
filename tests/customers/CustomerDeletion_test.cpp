/*
 * Checks who carries out a customer's deletion when the delete notification is posted. The fixture
 * signs in, sets up the shared deletion handler and picks one of the user's customers; each test
 * then posts the notification under a waiting prompt. One test lets the handler send the request
 * and follows the prompt to its outcome, the other adds an observer and expects the handler to
 * stay out of it.
 */
#include "customers/CustomerDeletion.h"
#include "data/net/RKSHttpRequestCustomer.h"
#include "data/net/UserInfo.h"
#include "detail/DetailNotifications.h"
#include "kit/widgets/ZRPrompt.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Window.h"
#include "support/FakeServerFixture.h"
#include "support/RecordedEvents.h"
#include "support/WaitFor.h"

// The detail page's delete request while no customer book listens: it is sent, and the
// waiting prompt gives way to the outcome; a listening book answers it alone.

namespace {

class CustomerDeletionTest : public FakeServerFixture {
protected:
    void SetUp() override {
        FakeServerFixture::SetUp();
        window.makeKeyAndVisible();
        signInThroughServer();
        // From here on timers run only when a test advances the clock, so the prompt's change can
        // be seen before and after.
        Clock::setTimersDriven(true);
        AnalyticsClient::sharedInstance().start(QStringLiteral("test"), QStringLiteral("1"));
        // Asking for the instance makes sure it exists before anything is posted, since a
        // notification reaches only those already listening.
        CustomerDeletion::shareInstance();
        const qint64 sid = UserInfo::User()->userId.value_or(0);
        cid = server.withData([sid](FakeData& data) {
            for (const FakeCustomer& customer : data.customers) {
                if (customer.salesId == sid)
                    return customer.id;
            }
            return qint64(0);
        });
        ASSERT_NE(cid, 0);
    }

    void TearDown() override {
        // Lets timers still pending from the prompts run out before the clock is handed back, so
        // they do not reach the next test.
        Clock::advance(10);
        ZRPrompt::shareInstance().hidePromptWithType(ZRPromptTypes::WaitingTextOnly);
        Clock::setTimersDriven(false);
    }

    // Counts successes and failures together, so a wait on it ends with either outcome and a
    // failed removal shows up in the checks, not as a timeout.
    static qsizetype answers() {
        return recordedEventCount(QStringLiteral("Event_DELSuccess")) +
               recordedEventCount(QStringLiteral("Event_DELFailed"));
    }

    void postDelete() {
        CustomerBookEntity entry;
        entry.cid = cid;
        ZRPrompt::shareInstance().showPromptWithType(ZRPromptTypes::WaitingTextOnly,
                                                     QStringLiteral("删除中.."));
        NotificationCenter::defaultCenter().post(kDeleteCustomerNotification, QVariant::fromValue(entry));
    }

    Window window;
    qint64 cid = 0;
};

TEST_F(CustomerDeletionTest, WithNoBookListeningTheRemovalIsSentAndItsOutcomeReplacesTheWait) {
    // Taken before the post because events may already be recorded; only a rise above this number
    // is an answer.
    const qsizetype before = answers();
    postDelete();
    ASSERT_TRUE(waitFor([&] { return answers() > before; }));
    ASSERT_EQ(server.receivedRequests("removeclient").size(), 1);
    EXPECT_EQ(server.receivedRequests("removeclient").first().integerParam("cid"), cid);
    // The answer is already in, yet the waiting text still shows. The outcome takes its place only
    // after the clock moves on.
    EXPECT_EQ(ZRPrompt::shareInstance().currentPromptInfo()->subInfo.toString(), QStringLiteral("删除中.."));
    Clock::advance(1.0);
    const auto shown = ZRPrompt::shareInstance().currentPromptInfo();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->type, ZRPromptTypes::OneLineOnlyEx);
    EXPECT_EQ(shown->subInfo.toString(), QStringLiteral("删除成功"));
}

TEST_F(CustomerDeletionTest, ABookThatListensAnswersAlone) {
    QObject book;
    int heard = 0;
    NotificationCenter::defaultCenter().addObserver(&book, kDeleteCustomerNotification,
                                                    [&heard](const Notification&) { ++heard; });
    postDelete();
    EXPECT_EQ(heard, 1);
    // A request sent after the post has had its answer: one sent by the post would be in too.
    bool answered = false;
    RKSHttpRequestCustomer::getDetailWithSid(
        UserInfo::User()->userId.value_or(0), cid, [&](const CustomerDetailEntity&) { answered = true; },
        [&](const QString&) { answered = true; });
    ASSERT_TRUE(waitFor([&] { return answered; }));
    EXPECT_TRUE(server.receivedRequests("removeclient").isEmpty()) << "no second removal beside the book's";
}

} // namespace
