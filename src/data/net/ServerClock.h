#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// How far the API server's clock is off the device's, learnt from the "Date" header of every
// reply the request client gets. The server stamps what it stores with its own clock, so the
// app needs this to tell where on a customer's timeline the server put one of its uploads.
//
// One observation bounds the offset: the server wrote Date D (whole seconds) while its clock read
// in [D, D + 1 s) and the device's read between sending (S) and receiving (R), so the offset lies
// in [D - R, D + 1 s - S]. Only the newest observation is kept, even when an older one was
// narrower: clocks drift, and a device clock that was set by hand makes older ones wrong.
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
    // `receivedAtMs`. A reply received before it was sent (the device clock was set back
    // meanwhile) bounds nothing and is ignored too.
    static void observe(const QByteArray& dateHeader, qint64 sentAtMs, qint64 receivedAtMs);
    // An estimate kept from an earlier run (the caller persists it); taken only when it is newer
    // than what is known. One whose low lies above its high is not one of ours and is ignored.
    static void restore(const Offset& offset);
    static std::optional<Offset> newest(); // unwidened, for persisting
    static void reset(); // forgets everything (tests; sign-out need not call it)
    static constexpr qint64 kMaxAgeWidenMs = 10 * 60 * 1000;
};
