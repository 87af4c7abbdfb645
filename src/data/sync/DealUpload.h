#pragma once

#include "data/store/KeptDeal.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The one way a deal reaches the server, and a new one only once. "提交" first writes the deal,
// as the form shows it and with its photo, to the salesperson's own file (keepPressed), before
// anything else is read or goes out; it stays there until the server holds it, so neither an
// ended session nor a closed or killed app loses what was entered.
//
// A deal is its car. A new deal with the VIN of another kept deal is that kept deal, from
// whichever form it comes: it takes its row, and with it the mark of a send that may be stored.
// A deal with another VIN never does. The history shows a deal by its customer, model and date
// only, so a kept deal of another car with those, whose send may be stored, is settled first
// (looked up, and sent when absent); while it cannot be, this one waits.
//
// A new deal goes with the count of the salesperson's deal history read just before it. A deal
// whose earlier send may have been stored (its answer was lost: a time-out, a dropped
// connection, a reply that was not the server's) is first looked for among the deals stored
// since that count (DealHistoryLookup). Found, and the deal is still what that send carried, it
// is recorded and not sent again; found while it has changed since, the earlier send is what the
// server holds: the salesperson is told so, and the changed deal waits, never sent, for the next
// "提交". A history that cannot be read sends nothing: the next try reads again.
//
// A change of a deal the server holds names its record: kept the same way, it goes as it is.
//
// Outcomes of a send: the server's answer (the deal is recorded and leaves the file), its
// refusal of the deal (it leaves the file; the form still holds it), its refusal of the session
// (-200: the deal stays kept, as never sent, for its salesperson's next sign-in), a failure
// before the request went out (kept, as never sent), or a lost answer (kept, marked as maybe
// stored). For the main thread, but for keepPressed's one write.
class DealUpload {
public:
    enum class Outcome {
        Recorded,        // the server holds the deal
        NotRecorded,     // it does not: refused, never sent, or its answer was lost
        SessionEnded,    // the salesperson's session is refused: the deal waits for their next sign-in
        Unconfirmed,     // an earlier send may be stored and the history could not be read
        EarlierRecorded, // the server holds the deal as an earlier send showed it; the changed one waits
    };
    struct Result {
        Outcome outcome = Outcome::NotRecorded;
        QString message;   // ready to show
        qint64 keptId = 0; // the deal's row while it is kept, 0 once it left the file
        bool maybeRecorded = false; // kept, and a send of it may be stored
    };

    static const QString kRecordedMessage;
    static const QString kSessionEndedMessage;
    static const QString kUnconfirmedMessage;
    // Another car's deal of the same customer, model and date may be stored and is not settled.
    static const QString kAlikeUnconfirmedMessage;
    static const QString kNotKeptMessage;
    // Takes the earlier deal's customer, car, date and VIN.
    static const QString kEarlierRecordedMessage;

    // A kept deal left the salesperson's file (recorded, refused or discarded); the object is
    // its row's id.
    static const QString kKeptDealLeftNotification;

    // The press's one write: what the form shows, into its row `deal.id` (a send of it that may
    // be stored stays marked) or a new one; the row, 0 when nothing was written. The photo is
    // kept as it is sent or, while that is not ready, as picked.
    static qint64 keepPressed(const KeptDeal& deal);

    // Sends `deal`, kept by keepPressed in row `deal.id`, for salesperson `sid` as above; `done`
    // runs on the main thread unless `context` is gone by then. What the answer settles in the
    // file is settled even so.
    static void send(qint64 sid, const KeptDeal& deal, QObject* context, std::function<void(Result)> done);

    // Keeps what a form holds, not sent, for the signed-in salesperson (a session that ends while
    // it is typed): into its row (a send of it that may be stored stays marked) or a new one;
    // `done` gets the row, 0 when nothing was written.
    static void keepTyped(const KeptDeal& deal, QObject* context, std::function<void(qint64)> done);

    // The deal the signed-in salesperson kept last, nothing when none waits.
    static void lastKept(QObject* context, std::function<void(std::optional<KeptDeal>)> done);
    // How many deals the signed-in salesperson's file keeps.
    static void keptCount(QObject* context, std::function<void(qint64)> done);
    // The salesperson discards the kept deal of row `id` on purpose; a deal whose send may be
    // stored leaves only its mark, so the same car typed again is looked up first.
    static void discard(qint64 id, QObject* context, std::function<void()> done);
};
