#pragma once

#include "support/UploadRig.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <random>

struct FakeRequest;
struct FakeFault;

// A seeded soak of the uploads of calls and notes made on the customer page. A salesperson
// makes records on the pages of a few customers while the fake server meets each upload with a
// fault drawn for it (dropped before the server acts, acted on with the answer lost, acted on
// 20 s to 9 min late, acted on with the answer held past the time-out), the app's stores and
// upload worker restart now and then, and the server's clock stands up to 5 min off the
// device's and once, at a moment drawn for the run, steps 10 min forward or back (as a server
// whose clock is set right does); in some settings the Date of its replies is not the clock it
// stamps with but one minutes off it (a proxy's), or the salesperson sets the device's own clock
// by hand once too, at a drawn record, whatever waits; and in one the machine sleeps an hour once
// as well, at another drawn record. The device's clock and every timer are driven here (see
// UploadRig): time moves on only when every request in flight is one the server holds, and never
// past a timer before what it started has reached the server, so a run does the same on any
// machine.
//
// Afterwards, with the network sound, the worker's passes run until nothing waits (or a bound
// is reached), and every record's copies on the server are counted: a call by the time the
// device's running clock gave it, a note by its text, unique to it.
//
// Runs in a home of its own, which it gives back when it ends, as it gives back the Clock;
// needs the application's event loop.
class UploadSoak {
public:
    struct Settings {
        quint32 seed = 1;
        int records = 300;
        int customers = 12;
        double faultShare = 0.1; // of the uploads that meet a fault
        qint64 dateOffsetMs = 0;     // the Date of the server's replies off the clock it stamps with
        qint64 deviceClockSetMs = 0; // the device's clock set on (back when negative) once, or never
        qint64 machineSleepMs = 0;   // the machine sleeps this long once, or never
    };

    struct Figures {
        int records = 0;
        int lost = 0;       // records the server holds no copy of
        int duplicates = 0; // copies beyond the first, over all records
        int stillQueued = 0;
        int stray = 0; // copies of calls at a moment no call was made: a failure of the soak itself
        qint64 longestWaitSeconds = 0; // from a record's making to its leaving the queue
        QStringList problems;          // one line per record lost, stored twice or still queued
        QString failure;               // why the run could not go on, when it could not
    };

    // The most duplicates a setting may leave per kGoalRecords records.
    struct Goal {
        int customers;
        double faultShare;
        int duplicates;
        qint64 dateOffsetMs;     // as in Settings
        qint64 deviceClockSetMs; // as in Settings
        qint64 machineSleepMs;   // as in Settings
    };
    static constexpr int kGoalRecords = 300;
    static constexpr qint64 kHourMs = 3600 * 1000;
    static constexpr Goal kGoals[] = {{12, 0.1, 1, 0, 0, 0},
                                      {3, 0.1, 5, 0, 0, 0},
                                      {3, 0.5, 40, 0, 0, 0},
                                      {12, 0.1, 1, -20 * 60 * 1000, 0, 0},
                                      {3, 0.1, 5, 0, -kHourMs, 0},
                                      {3, 0.1, 5, 0, -kHourMs, kHourMs},
                                      {3, 0.1, 5, 3 * 60 * 1000, 0, 0}};
    // The goal scaled to a run of `records`, rounded up.
    static int duplicatesAllowed(const Goal& goal, int records);

    explicit UploadSoak(Settings settings);
    ~UploadSoak();

    UploadSoak(const UploadSoak&) = delete;
    UploadSoak& operator=(const UploadSoak&) = delete;

    Figures run();

private:
    enum class Kind { Call, Note };
    struct Record {
        Kind kind = Kind::Call;
        qint64 cid = 0;
        qint64 madeAt = 0; // seconds, by the device's running clock
        QString text;      // a note's
        std::optional<qint64> settledAt;
    };
    // A request the server holds, and when its reply goes out.
    struct Held {
        qint64 number = 0;
        qint64 arrivedAt = 0; // ms by the device's clock
        qint64 releaseAt = 0;
        bool released = false;
    };

    bool setUp();
    std::optional<FakeFault> faultFor(const FakeRequest& request);
    void makeRecord(int index);
    void stepServerClock();
    void setDeviceClock();
    void sleepMachine();
    // Moves the clock on by `seconds`, stopping at every reply due on the way.
    bool passTime(qint64 seconds);
    // Runs the event loop until every request in flight is one the server holds, and the
    // stores and the event loop have nothing left to do.
    bool quiet();
    int liveHeld() const;
    void releaseDue();
    void noteSettled();
    void count(Figures& figures) const;

    Settings settings_;
    std::mt19937 random_;
    std::unique_ptr<UploadRig> rig_;
    int clockStepBefore_ = 0; // the record before whose making the server's clock steps
    qint64 clockStepMs_ = 0;
    int deviceClockSetBefore_ = 0; // the record before whose making the device's clock is set
    int sleepFrom_ = 0;            // the first record before whose making the machine may sleep
    bool slept_ = false;
    QList<Record> records_;
    QHash<UploadRig::CallKey, int> callsBefore_; // the salesperson's calls the server held before the soak
    mutable QMutex heldMutex_; // the fault plan writes `held_` on the server's thread
    QList<Held> held_;
};
