#include "platform/foundation/NotificationCenter.h"

#include "support/WaitFor.h"

#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

namespace {

TEST(NotificationCenterTest, DeliversToObserversOfTheNameWithTheObject) {
    QObject owner;
    QStringList seen;
    NotificationCenter::defaultCenter().addObserver(&owner, "A", [&](const Notification& n) {
        seen << n.name + ":" + n.object.toString();
    });
    NotificationCenter::defaultCenter().post("B", 1);
    NotificationCenter::defaultCenter().post("A", 7);
    EXPECT_EQ(seen, QStringList{"A:7"});
}

TEST(NotificationCenterTest, ObserversGoAwayWithTheirOwner) {
    int calls = 0;
    {
        QObject owner;
        NotificationCenter::defaultCenter().addObserver(&owner, "Gone", [&](const Notification&) { ++calls; });
        NotificationCenter::defaultCenter().addObserver(&owner, "Gone", [&](const Notification&) { ++calls; });
        EXPECT_EQ(NotificationCenter::defaultCenter().observerCount("Gone"), 2);
    }
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount("Gone"), 0);
    NotificationCenter::defaultCenter().post("Gone");
    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenterTest, RemoveByNameKeepsTheOwnersOtherObservers) {
    QObject owner;
    int a = 0, b = 0;
    NotificationCenter::defaultCenter().addObserver(&owner, "RA", [&](const Notification&) { ++a; });
    NotificationCenter::defaultCenter().addObserver(&owner, "RB", [&](const Notification&) { ++b; });
    NotificationCenter::defaultCenter().removeObserver(&owner, "RA");
    NotificationCenter::defaultCenter().post("RA");
    NotificationCenter::defaultCenter().post("RB");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST(NotificationCenterTest, AnObserverRemovedDuringDeliveryIsNotCalled) {
    auto first = std::make_unique<QObject>();
    QObject second;
    int secondCalls = 0;
    NotificationCenter::defaultCenter().addObserver(first.get(), "Chain", [&](const Notification&) {
        NotificationCenter::defaultCenter().removeObserver(&second);
    });
    NotificationCenter::defaultCenter().addObserver(&second, "Chain", [&](const Notification&) { ++secondCalls; });
    NotificationCenter::defaultCenter().post("Chain");
    EXPECT_EQ(secondCalls, 0);
}

TEST(NotificationCenterTest, PostsFromOtherThreadsArriveOnTheMainThread) {
    QObject owner;
    std::atomic<bool> onMain{false};
    std::atomic<int> calls{0};
    NotificationCenter::defaultCenter().addObserver(&owner, "FromPool", [&](const Notification&) {
        onMain = QThread::currentThread() == qApp->thread();
        ++calls;
    });
    QThreadPool::globalInstance()->start([] { NotificationCenter::defaultCenter().post("FromPool"); });
    ASSERT_TRUE(waitFor([&] { return calls.load() == 1; }));
    EXPECT_TRUE(onMain);
}

} // namespace
