/*
 * Brings uploads of other boots in line with this boot's running clock in two ways. placed() keeps
 * such an upload and moves it to the boot's start; weighable() drops it and moves up the time the
 * ledger counts as complete from. Both change and return their own by-value argument.
 */
#include "data/sync/LedgerInThisBoot.h"

#include "platform/foundation/Clock.h"

#include <algorithm>

QList<UploadLedgerEntry> LedgerInThisBoot::placed(QList<UploadLedgerEntry> entries) {
    const QString boot = Clock::bootId();
    const qint64 bootStart = Clock::bootStartedAtMSecs() / 1000;
    for (UploadLedgerEntry& entry : entries) {
        for (UploadLedgerSend& send : entry.sends) {
            if (send.boot == boot)
                continue;
            send.sentAt = bootStart;
            send.answeredAt.reset();
            send.offsetLowMs.reset();
            send.offsetHighMs.reset();
            // With the boot set, a second pass leaves the upload as it is.
            send.boot = boot;
        }
    }
    return entries;
}

UploadLedger::Span LedgerInThisBoot::weighable(UploadLedger::Span span) {
    const QString boot = Clock::bootId();
    bool anyOfAnotherBoot = false;
    const auto ofAnotherBoot = [&boot](const UploadLedgerSend& send) { return send.boot != boot; };
    for (UploadLedgerEntry& entry : span.entries) {
        anyOfAnotherBoot =
            anyOfAnotherBoot ||
            std::any_of(entry.sends.cbegin(), entry.sends.cend(), [&](const UploadLedgerSend& send) {
                return ofAnotherBoot(send) && send.mayHaveLeftACopy();
            });
        // Removed only after the check above, which could no longer see them.
        entry.sends.removeIf(ofAnotherBoot);
    }
    if (anyOfAnotherBoot)
        span.coveredSince = std::max(span.coveredSince, Clock::bootStartedAtMSecs() / 1000);
    return span;
}
