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
            send.boot = boot;
        }
    }
    return entries;
}

UploadLedger::Span LedgerInThisBoot::weighable(UploadLedger::Span span) {
    const QString boot = Clock::bootId();
    bool anyOfAnotherBoot = false;
    for (UploadLedgerEntry& entry : span.entries) {
        const qsizetype removed = entry.sends.removeIf([&boot](const UploadLedgerSend& send) {
            return send.boot != boot && send.mayHaveLeftACopy();
        });
        entry.sends.removeIf([&boot](const UploadLedgerSend& send) { return send.boot != boot; });
        anyOfAnotherBoot = anyOfAnotherBoot || removed > 0;
    }
    if (anyOfAnotherBoot)
        span.coveredSince = std::max(span.coveredSince, Clock::bootStartedAtMSecs() / 1000);
    return span;
}
