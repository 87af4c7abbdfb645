#pragma once

#include "data/store/KeptDeal.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The one way a new deal reaches the server, and only once. The deal is kept in the
// salesperson's own file before anything goes out and stays there until the server holds it,
// so neither an ended session nor a closed app loses what was entered.
//
// Every send reads the salesperson's deal history first. A deal whose earlier send may have
// been stored (its answer was lost: a time-out, a dropped connection, a reply that was not the
// server's) is looked for among the deals stored since the count read before that send
// (DealHistoryLookup); found, it is recorded and not sent again. Otherwise the count just read
// is kept with the deal and it goes. A history that cannot be read sends nothing: the next try
// reads again.
//
// Outcomes of a send: the server's answer (the deal is recorded and leaves the file), its
// refusal of the deal (it leaves the file; the form still holds it), its refusal of the session
// (-200: the deal stays kept, as never sent, for its salesperson's next sign-in), a failure
// before the request went out (kept, as never sent), or a lost answer (kept, marked as maybe
// stored). For the main thread.
class DealUpload {
public:
    enum class Outcome {
        Recorded,     // the server holds the deal
        NotRecorded,  // it does not: refused, never sent, or its answer was lost
        SessionEnded, // the salesperson's session is refused: the deal waits for their next sign-in
        Unconfirmed,  // an earlier send may be stored and the history could not be read
    };
    struct Result {
        Outcome outcome = Outcome::NotRecorded;
        QString message; // ready to show
        qint64 keptId = 0; // the deal's row while it is kept, 0 once it left the file
    };

    static const QString kRecordedMessage;
    static const QString kSessionEndedMessage;
    static const QString kUnconfirmedMessage;
    static const QString kNotKeptMessage;

    // Keeps `deal` (its row `deal.id`, or a new one) for salesperson `sid`, then sends it as
    // above; `done` runs on the main thread unless `context` is gone by then. What the answer
    // settles in the file is settled even so.
    static void send(qint64 sid, const KeptDeal& deal, QObject* context, std::function<void(Result)> done);

    // The deal the signed-in salesperson kept last, nothing when none waits.
    static void lastKept(QObject* context, std::function<void(std::optional<KeptDeal>)> done);
};
