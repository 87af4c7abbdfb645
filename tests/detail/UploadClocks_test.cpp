#include "detail/UploadOnceFixture.h"

// Clocks the device cannot know or that were set under it: a server whose answers carry no Date,
// and the device's own clock set by hand during a working day. However they stand, no record the
// salesperson made is lost, and none is stored twice because of what the device saw before its
// clock was set.

namespace {

constexpr qint64 kMinute = 60;
constexpr qint64 kHourMs = 3600 * 1000;

class UploadClocks : public UploadOnceFixture {
protected:
    // A call whose upload meets `fault`; the time the device gave it.
    qint64 callMeeting(const FakeFault& fault, qsizetype queuedAfter) {
        server.setFault("handleorder", fault.only(1));
        const qint64 made = Clock::currentMSecs() / 1000;
        call();
        EXPECT_TRUE(waitFor([&] { return queuedMarked(false, queuedAfter); }));
        return made;
    }
};

// With no Date on the server's answers the device knows nothing of the server's clock, and a
// copy may lie anywhere: a call that never reached the server is never settled on the copy of
// another whose answer was lost, however far the server's clock stands off.
TEST_F(UploadClocks, NoRecordIsLostOnAServerClockTheDeviceCannotKnow) {
    const struct {
        const char* name;
        qint64 serverClockMs;
        qint64 actedAfter; // the call whose answer was lost, acted on this long after it was made
    } cases[] = {
        {"server 15 min behind", -15 * kMinute * 1000, 0},
        {"server 15 min ahead, acted on 8 min late", 15 * kMinute * 1000, 8 * kMinute},
    };
    server.withData([](FakeData& data) { data.sendsDate = false; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerClock::reset();
        setServerClock(c.serverClockMs);
        const qint64 unreached = c.actedAfter == 0 ? callMeeting(FakeFault::dropConnection(), 1) : 0;
        if (c.actedAfter == 0)
            Clock::advance(double(10 * kMinute));
        const qint64 acted = Clock::currentMSecs() / 1000;
        if (c.actedAfter == 0) {
            callMeeting(FakeFault::actThenDrop(), 2);
        } else {
            server.setFault("handleorder", FakeFault::actLate().only(1));
            call();
            waitHeld("handleorder", 1);
            Clock::advance(double(c.actedAfter));
            server.releaseHeld("handleorder");
            ASSERT_TRUE(waitFor([&] { return copiesOf(acted, false) == 1 && queuedMarked(false, 1); }));
        }
        const qint64 lost = c.actedAfter == 0 ? unreached : [&] {
            Clock::advance(double(10 * kMinute - c.actedAfter));
            return callMeeting(FakeFault::dropConnection(), 2);
        }();
        uploadTheQueues();
        EXPECT_TRUE(queuedCalls().isEmpty());
        EXPECT_GE(copiesOf(acted, false), 1);
        EXPECT_EQ(copiesOf(lost, false), 1) << "the call that never reached the server is sent again";
        Clock::advance(60 * kMinute);
    }
    server.withData([](FakeData& data) { data.sendsDate = true; });
}

// The salesperson sets the device's clock an hour back during the day while the app runs, and
// writes a note the server confirms (its copy places the clock the server stamps with). A call
// whose answer was lost, made after, is found where the server put it, and a neighbour that never
// reached the server goes again: nothing is lost, and nothing observed of the server's clock
// before the setting, now in the device's future, makes the found call go again.
TEST_F(UploadClocks, ADeviceClockSetBackByHandLosesNothingAndWidensNoSpan) {
    page = openPage();
    Clock::advance(double(30 * kMinute));
    page = openPage(); // the server's clock seen through half an hour
    setDeviceClockByHand(-kHourMs);
    writeNote(QStringLiteral("到店看车"));
    ASSERT_TRUE(waitFor([&] { return queuedNotes().isEmpty(); }));
    Clock::advance(double(20 * kMinute));
    const qsizetype before = newCallsHeld();
    const qint64 found = callMeeting(FakeFault::actThenDrop(), 1);
    Clock::advance(double(5 * kMinute));
    const qint64 neighbour = callMeeting(FakeFault::dropConnection(), 2);
    server.clearReceivedRequests();
    uploadTheQueues();
    EXPECT_TRUE(queuedCalls().isEmpty());
    EXPECT_EQ(copiesOf(found, false), 1) << "found, not sent again";
    EXPECT_EQ(copiesOf(neighbour, false), 1);
    EXPECT_EQ(newCallsHeld(), before + 2);
    EXPECT_EQ(server.receivedRequests("handleorder").size(), 1) << "only the neighbour goes again";
}

// A proxy in front of the server writes its own Date, minutes off the clock the server stamps
// with. Call B never reaches the server; call C, 20 min later, is acted on and its answer lost.
// Neither is settled on the other's copy, before a note confirmed with its id placed the stamps
// and after: B goes again, C is on the server, nothing is lost.
TEST_F(UploadClocks, AProxysDateOffTheStampsLosesNoCall) {
    const struct {
        const char* name;
        qint64 dateOffMinutes;
        bool noteFirst;
    } cases[] = {
        {"Date 15 min ahead", 15, false},       {"Date 20 min ahead", 20, false},
        {"Date 15 min behind", -15, false},     {"Date 20 min behind", -20, false},
        {"Date 20 min ahead, a note confirmed first", 20, true},
        {"Date 15 min behind, a note confirmed first", -15, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.withData([&c](FakeData& data) { data.dateOffsetMs = c.dateOffMinutes * kMinute * 1000; });
        page = openPage();
        if (c.noteFirst) {
            writeNote(QStringLiteral("报价：%1").arg(QString::fromUtf8(c.name)));
            ASSERT_TRUE(waitFor([&] { return queuedNotes().isEmpty(); }));
        }
        const qsizetype before = newCallsHeld();
        const qint64 unreached = callMeeting(FakeFault::dropConnection(), 1);
        Clock::advance(double(20 * kMinute));
        const qint64 acted = callMeeting(FakeFault::actThenDrop(), 2);
        uploadTheQueues();
        EXPECT_TRUE(queuedCalls().isEmpty());
        EXPECT_EQ(copiesOf(unreached, false), 1) << "the call that never reached the server is sent again";
        EXPECT_GE(copiesOf(acted, false), 1);
        EXPECT_LE(newCallsHeld(), before + 3);
        Clock::advance(double(3 * 60 * kMinute));
    }
    server.withData([](FakeData& data) { data.dateOffsetMs = 0; });
}

} // namespace
