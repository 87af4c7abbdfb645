#pragma once

#include "data/net/ServerClock.h"

#include <QList>

// What the device observed of the clock the server stamps records with, read off the server's
// copies of its own confirmed uploads (see ServerCopyFinder::stampsOf). The Date of a reply may
// come from another clock than the one that stamps (a proxy's, a gateway's), so the Date alone
// cannot tell where the server put a copy.
//
// Each observation is kept as it was made, a stretch from its upload going out to its answer,
// never merged into its neighbours: a loose one (an answer that took minutes) then widens only
// the uploads the server may have acted on about its time.
// Process-wide; safe on any thread.
class ServerStampClock {
public:
    using Stretch = ServerClock::Stretch;

    // Adds `observed` (or what an earlier run kept); those already known are left as they are,
    // and one whose low lies above its high, or that ends before it starts, is ignored. Whether
    // any was new.
    static bool add(const QList<Stretch>& observed);
    // Every observation known, by the time it starts.
    static QList<Stretch> history();
    // Forgets the observations that ended before device time `ms`, all but the newest.
    static void forgetBefore(qint64 ms);
    // At most this many are kept: past it the two oldest become one, whose hull holds both, so
    // that no offset once observed is forgotten while its time is still asked about.
    static constexpr qsizetype kMaxObservations = 256;

    static void reset(); // forgets everything (tests; sign-out need not call it)
};
