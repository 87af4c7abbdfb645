#pragma once

#include "data/store/ContactInfoData.h"
#include "data/store/DatabaseTable.h"
#include "data/store/UploadLedgerEntry.h"
#include "detail/TraceDetailEntity.h"

#include <QString>

// The queued records a page has sent at once and whose answer has not come yet, across every
// upload worker of the process: passes leave their rows alone, so the server never gets a
// record twice at the same time, and nothing counts them as waiting until their answer fails.
// Each is known by its salesperson's file and its row, so another salesperson's row of the
// same number is never taken for it. For the main thread.
class UploadsInFlight {
public:
    struct Row {
        QString file; // the path of the salesperson's database

        UploadLedgerEntry::Kind kind = UploadLedgerEntry::Kind::Contact;
        qint64 row = 0;
    };

    static void hold(const Row& row);
    static void release(const Row& row);
    static bool isHeld(const Row& row);
    // The row of `table`'s file.
    static Row rowOf(const DatabaseTable& table, UploadLedgerEntry::Kind kind, qint64 row);
    // Whether the signed-in salesperson's queued record, read from its queue, is on its way.
    static bool isHeld(const ContactInfoData& record);
    static bool isHeld(const TraceDetailEntity& note);
};
