#pragma once

#include "data/store/ContactInfoData.h"
#include "detail/TraceDetailEntity.h"

#include <QList>

#include <optional>
#include <utility>
#include <variant>

// What one customer's look-up settles, written together by UploadLedger::writeLookUp in one
// transaction: the ledger's verdicts, the queue rows it marks and those it takes out.
struct LookUpVerdicts {
    using Record = std::variant<ContactInfoData, TraceDetailEntity>;

    // A record the server holds: its row leaves as it was read; a row changed since stays, a
    // note's then as an edit of `editOf` when the server's copy is known.
    struct Settled {
        Record read;
        std::optional<qint64> editOf;
    };

    // The uploads shown to have left nothing.
    QList<qint64> disproven;
    // The entries found on the server, each with the copy the look-up named, when it named one.
    QList<std::pair<qint64, std::optional<qint64>>> found;
    // The queue rows whose upload went out unanswered without their mark (the app ended while
    // it was on its way).
    QList<Record> unmarked;
    QList<Settled> settled;

    bool isEmpty() const { return disproven.isEmpty() && found.isEmpty() && unmarked.isEmpty() && settled.isEmpty(); }
};
