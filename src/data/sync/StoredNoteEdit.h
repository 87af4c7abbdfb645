#pragma once

#include "detail/TraceDetailEntity.h"

#include <QObject>
#include <QString>

#include <functional>

// Sends a page's edit of a note the server holds: the page hands the edit over and hears what
// became of it. The edit is written to its salesperson's follow-up queue, as an edit of that
// note, and to their upload ledger (see LedgeredUpload) before its request goes out, and is on
// its way (see UploadsInFlight) until its answer, so an app ended meanwhile leaves it waiting for
// a pass. It goes only under its salesperson's session (see UploadSession); its answer settles
// their queue and ledger whether or not the page is still there.
//
// What the answer does with the queued edit:
// - confirmed: its row leaves, as it was read; edited again meanwhile, it stays as the newer
//   edit and waits for a pass;
// - refused by the server (any code but a refused session): it can never go, and leaves;
// - lost (the server may have made it): it waits, marked, until a pass reads the server's note;
// - not sent (its session ended or was refused, the ledger could not keep it) or never reaching
//   the server: it waits, unmarked, for a pass.
// A waiting edit is announced ("kNotification_HandleTraceError") so that a pass comes for it.
// For the main thread.
class StoredNoteEdit {
public:
    // What the sender hears, each on the main thread and only while its context lives.
    struct Answers {
        // The edit is queued (its queueRowID set) and about to go.
        std::function<void(const TraceDetailEntity& queued)> onItsWay;
        // It waits in its queue (its queueRowID set, sentUnanswered when its answer was lost).
        std::function<void(const TraceDetailEntity& waiting)> waits;
        // The server made it and its row of queue row `row` has left.
        std::function<void(qint64 row)> stored;
        // The server refused it with `message`; its row of queue row `row` has left.
        std::function<void(qint64 row, const QString& message)> refused;
        // The queue could not take it: nothing was sent.
        std::function<void()> notQueued;
    };

    // Sends `edit`'s level, state and words as an edit of the server's note `edit.ID`, for the
    // signed-in salesperson, into their files. The edit is placed on the running clock here, so
    // that the row its confirmation compares is the row written. `answers` are dropped once
    // `context` is gone.
    static void send(const TraceDetailEntity& edit, QObject* context, Answers answers);
};
