#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <optional>

// How far the API server's clock is off the device's, learnt from the "Date" header of every
// reply the request client gets. The server stamps what it stores with its own clock, so the
// app needs this to tell where on a customer's timeline the server put one of its uploads.
//
// One observation bounds the offset: the server wrote Date D (whole seconds) while its clock read
// in [D, D + 1 s) and the device's read between sending (S) and receiving (R), so the offset lies
// in [D - R, D + 1 s - S]. The estimate is the newest observation alone, even when an older one
// was narrower: clocks drift.
//
// Every device time here is the running clock's (Clock::runningMSecs) of this boot: a sleep moves
// it as it moves the server's clock, and a setting of the device's wall clock does not move it at
// all, so nothing observed is shifted or dropped for either. What a run of another boot observed
// is not given to it (the caller keeps the boot with what it persists).
//
// Every observation is kept too, as stretches of time over which they agreed, each a few minutes
// at most: a server whose clock is stepped (corrected, or set by hand) starts a new stretch. What the server stamped an
// upload with depends on its clock when it acted, which the device never sees; any offset it
// observed between the upload and its look-up may be that one.
// Process-wide; safe on any thread.
class ServerClock {
public:
    struct Offset {          // server clock minus device clock, milliseconds
        qint64 lowMs = 0;
        qint64 highMs = 0;
        qint64 measuredAtMs = 0; // device time of the observation
    };
    // The offset as it stands at device time `nowMs`: the newest observation, widened on both
    // sides by a drift allowance of 1 s per hour since it was measured; nothing when there is no
    // observation, or when widened past kMaxAgeWidenMs on either side. A time before the
    // observation is widened by its distance from it the same way.
    static std::optional<Offset> estimate(qint64 nowMs);
    // A reply's Date header (an IMF-fixdate such as "Sun, 06 Nov 1994 08:49:37 GMT"; any other
    // text, or none, is ignored) for a request sent at device time `sentAtMs` and answered at
    // `receivedAtMs`. A reply received before it was sent bounds nothing and is ignored too.
    static void observe(const QByteArray& dateHeader, qint64 sentAtMs, qint64 receivedAtMs);
    // An estimate kept from an earlier run of this boot (the caller persists it); taken only when
    // it is newer than what is known. One whose low lies above its high is not one of ours and is
    // ignored.
    static void restore(const Offset& offset);
    static std::optional<Offset> newest(); // unwidened, for persisting

    // Observations that agreed, each widened by the drift since the one before: the hull of the
    // offsets they bound, and the device times of the first and the last of them.
    struct Stretch {
        qint64 lowMs = 0;
        qint64 highMs = 0;
        qint64 fromMs = 0;
        qint64 toMs = 0;
        bool operator==(const Stretch&) const = default;
    };
    // Every stretch known, oldest first.
    static QList<Stretch> history();
    // Stretches kept from an earlier run of this boot (the caller persists them); those already
    // known are left as they are. A stretch whose low lies above its high is not one of ours and
    // is ignored.
    static void restoreHistory(const QList<Stretch>& kept);
    // Forgets the stretches that ended before device time `ms`, all but the newest.
    static void forgetBefore(qint64 ms);
    // At most this many stretches are kept: past it the two oldest become one, whose hull holds
    // both, so that no offset once observed is forgotten while its time is still asked about.
    static constexpr qsizetype kMaxStretches = 256;

    static void reset(); // forgets everything (tests; sign-out need not call it)
    static constexpr qint64 kMaxAgeWidenMs = 10 * 60 * 1000;
};
