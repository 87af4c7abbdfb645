#pragma once

#include "data/sync/ServerCopyFinder.h"
#include "platform/foundation/Clock.h"

// Moves the clock past the span in which the server may still act on an upload that went
// unanswered: until then the upload worker does not look such a record up, nor send it again.
inline void passTheLateSpan() {
    const qint64 span = ServerCopyFinder::kLate + ServerCopyFinder::kSecondsSlack + 1;
    if (Clock::timersDriven())
        Clock::advance(double(span));
    else
        Clock::setNow(Clock::now().addSecs(span));
}
