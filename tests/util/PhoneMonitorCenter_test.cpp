/*
 * Follows a call state from a CallCenter observer through the shared PhoneMonitorCenter to its
 * delegate and to the Qt log. RecordingMonitor collects the delegate calls and a message handler
 * collects the log lines, so each route can be compared by content and order. The center is one
 * object for the whole process, so the fixture closes it after each test and carries out the
 * pending deletions.
 */
#include "util/PhoneMonitorCenter.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using State = CallCenter::CallState;

class RecordingMonitor : public QObject, public PhoneMonitorCenterDelegate {
public:
    void Dialing(State) override { calls.append("Dialing"); }
    void Connected(State) override { calls.append("Connected"); }
    void DisConnect(State) override { calls.append("DisConnect"); }
    void InComing(State) override { calls.append("InComing"); }
    QStringList calls;
};

// qInstallMessageHandler takes a plain function, which cannot capture a fixture, so the lines go
// to a list outside it. SetUp empties the list for each test.
QStringList consoleLines;
void keepConsoleLine(QtMsgType, const QMessageLogContext&, const QString& line) {
    consoleLines.append(line);
}

class PhoneMonitorCenterTest : public testing::Test {
protected:
    void SetUp() override {
        consoleLines.clear();
        previousHandler = qInstallMessageHandler(keepConsoleLine);
    }
    void TearDown() override {
        // The earlier handler returns first, so anything logged while closing goes to its usual
        // place.
        qInstallMessageHandler(previousHandler);
        center.closeMonitor();
        // Closing leaves the observers to deferred deletion, and no event loop runs here to carry
        // it out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    PhoneMonitorCenter& center = PhoneMonitorCenter::shareInstance();
    QtMessageHandler previousHandler = nullptr;
};

TEST_F(PhoneMonitorCenterTest, EachCallStateReachesItsDelegateOperationAndTheConsole) {
    RecordingMonitor monitor;
    center.startMonitor(&monitor);
    ASSERT_NE(center.callCenter(), nullptr);
    for (State state : {State::Dialing, State::Connected, State::Disconnected, State::Incoming}) {
        center.callCenter()->reportCallState(state);
    }
    EXPECT_EQ(monitor.calls, QStringList({"Dialing", "Connected", "DisConnect", "InComing"}));
    EXPECT_EQ(consoleLines, QStringList({"CTCallStateDialingxx", "CTCallStateConnectedxx",
                                         "CTCallStateDisconnectedxx", "CTCallStateIncomingxx"}));
}

TEST_F(PhoneMonitorCenterTest, TheSecondObserverOnlyWritesAndClosingEndsBoth) {
    RecordingMonitor monitor;
    center.startMonitor(&monitor);
    center.startMonitorNotUse();
    center.callCenterNotUse()->reportCallState(State::Incoming);
    EXPECT_TRUE(monitor.calls.isEmpty());
    // The ending of the line tells the observers apart: "xx" for the first, "NotUse" for the
    // second.
    EXPECT_EQ(consoleLines, QStringList{"CTCallStateIncomingNotUse"});

    // A QPointer becomes null when its object is destroyed, so these two show the difference
    // between the center letting go of an observer and the observer's actual end.
    QPointer<CallCenter> first = center.callCenter();
    QPointer<CallCenter> second = center.callCenterNotUse();
    center.closeMonitor();
    EXPECT_EQ(center.delegate(), nullptr);
    EXPECT_EQ(center.callCenter(), nullptr);
    EXPECT_EQ(center.callCenterNotUse(), nullptr);
    // The observer still exists at this point because its deletion is only queued, so the call is
    // valid; the delegate must not hear of it.
    first->reportCallState(State::Connected); // a late report of an ended observer
    EXPECT_TRUE(monitor.calls.isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

TEST_F(PhoneMonitorCenterTest, ADelegateMayCloseTheMonitorFromItsOwnReport) {
    struct Closing : RecordingMonitor {
        void Connected(State state) override {
            RecordingMonitor::Connected(state);
            // This runs inside the observer's own reportCallState. Destroying the observer at once
            // would leave that call returning into a dead object, hence the deferred deletion.
            PhoneMonitorCenter::shareInstance().closeMonitor();
        }
    } monitor;
    center.startMonitor(&monitor);
    center.callCenter()->reportCallState(State::Connected);
    EXPECT_EQ(monitor.calls, QStringList{"Connected"});
    EXPECT_EQ(center.callCenter(), nullptr);
}

TEST_F(PhoneMonitorCenterTest, AGoneDelegateIsNotCalled) {
    // Made on the heap so that it can be destroyed while monitoring goes on.
    auto* monitor = new RecordingMonitor;
    center.startMonitor(monitor);
    delete monitor;
    center.callCenter()->reportCallState(State::Dialing);
    EXPECT_EQ(center.delegate(), nullptr);
    // The log line does not depend on the delegate and is still written.
    EXPECT_EQ(consoleLines, QStringList{"CTCallStateDialingxx"});
}

} // namespace
