#pragma once

#include "data/store/KeptDeal.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The one way a deal reaches the server, and a car only once. "提交" first writes the deal, as
// the form shows it and with its photo, to the salesperson's own file (keepPressed), before
// anything else is read or goes out; it stays there until the server holds it, so neither an
// ended session nor a closed or killed app loses what was entered.
//
// A deal is its car. A new deal with the VIN of another kept deal is that kept deal, from
// whichever form it comes: it takes its row, and with it the mark of a send that may be stored
// and the record a kept change names. A deal with another VIN never does: another car of the same
// customer, model and date is simply another deal.
//
// The device remembers every car it sent (SentCarsDB): the customer each send went for, and the
// record once a look-up found it. Before a deal goes as new, its car is looked for among the deals
// of the customer it was picked for and of every customer this device sent that car for, as the
// server lists them (DealRecordLookup): a car the server holds is that car's record, whenever,
// however and for whomever it was sent (a send whose answer was lost, another device, a deal
// discarded here, a buyer corrected on a new form). Found, the record is made to show the deal as
// last typed, its customer included: where it does already the deal is recorded and nothing goes,
// else the deal goes as a change of that record; the salesperson is told where the record was not
// this deal's own send, and for which customer it was recorded where that was another. Where the
// look-up cannot be read, a car this device never sent goes as new; one it sent, or whose earlier
// send may be stored, sends nothing, and the next try reads again. Where its VIN changed since that
// send, the earlier car stays as the server holds it and the deal goes as the car it shows now.
// Where the server keeps no data for the customer, the deal history (DealHistoryLookup) tells
// whether a send that may be stored was, as far as no other car sent from here can be the entry it
// shows (SentCarRules).
//
// A change of a deal the server holds names its record: kept the same way, it goes as it is.
//
// A kept deal's state is its row's (stateOf), and every change of it is posted, so every form
// that shows the deal follows it. A row's send goes once at a time: a "提交" of a deal whose send
// is on its way sends nothing more, and what it kept is settled once that send is answered.
//
// Outcomes of a send: the server's answer (the deal leaves the file, unless it was changed since
// it went: then it stays, marked as maybe stored, and the next "提交" changes the record), its
// refusal of the deal (it leaves the file as it went; the form still holds it), its refusal of
// the session (-200: the deal stays kept for its salesperson's next sign-in), a failure before
// the request went out (kept, as never sent), or a lost answer (kept, marked as maybe stored).
// For the main thread, but for keepPressed's one write.
class DealUpload {
public:
    enum class Outcome {
        Recorded,        // the server holds the deal
        NotRecorded,     // it does not, or may not: refused, never sent, or its answer was lost
        SessionEnded,    // the salesperson's session is refused: the deal waits for their next sign-in
        Unconfirmed,     // an earlier send may be stored and the server's records could not be read
        EarlierRecorded, // the server holds the deal as an earlier send showed it, and names no record to change
        OnItsWay,        // the deal's send is on its way already
    };
    struct Result {
        Outcome outcome = Outcome::NotRecorded;
        QString message;   // ready to show
        qint64 keptId = 0; // the deal's row while it is kept, 0 once it left the file
        QString told;      // besides: an earlier car found recorded, ready to show
    };

    // What the app knows of a kept deal.
    enum class State {
        Typed,          // never sent, refused, or looked up and absent
        OnItsWay,       // its send is on its way
        MaybeRecorded,  // a send of it may be stored
        ChangeKept,     // the server holds the car; a change of it waits
        ChangeOnItsWay, // the server holds the car; a change of it is on its way
        RecordedUnnamed, // the server holds the car as sent, and names no record the change could go to
    };

    static const QString kRecordedMessage;
    static const QString kSessionEndedMessage;
    // The session ended while a deal that may be recorded was looked up.
    static const QString kSessionEndedMaybeMessage;
    static const QString kUnconfirmedMessage;
    static const QString kNotKeptMessage;
    static const QString kOnItsWayMessage;
    // Takes the earlier deal's customer, car, date and VIN: the server holds it and names no
    // record the change could go to.
    static const QString kEarlierRecordedMessage;
    // Takes the recorded car's VIN and the new one's.
    static const QString kEarlierCarRecordedMessage;
    // Take the VIN of a car the server held in a record other than this deal's own send: changed
    // to show the deal as typed, or showing it already.
    static const QString kCarRecordChangedMessage;
    static const QString kCarRecordedAsTypedMessage;
    // Takes the VIN, the customer the server held the car for and the one it is typed for now:
    // the record was changed to show the deal as typed, its customer included.
    static const QString kCarRecordMovedMessage;
    // The session ended while a change of a recorded car waited to go.
    static const QString kChangeSessionEndedMessage;

    // A kept deal left the salesperson's file (recorded, refused or discarded); the object is
    // its row's id.
    static const QString kKeptDealLeftNotification;
    // A kept deal's state may have changed (its send began or ended, its mark or the record it
    // changes was written); the object is its row's id.
    static const QString kKeptDealChangedNotification;

    // The press's one write: what the form shows, into its row `deal.id` (a send of it that may
    // be stored stays marked) or a new one (with the deal's own mark); the row, 0 when nothing
    // was written. The photo is kept as it is sent or, while that is not ready, as picked.
    static qint64 keepPressed(const KeptDeal& deal);

    // Sends `deal`, kept by keepPressed in row `deal.id`, for salesperson `sid` as above; `done`
    // runs on the main thread unless `context` is gone by then. What the answer settles in the
    // file is settled even so.
    static void send(qint64 sid, const KeptDeal& deal, QObject* context, std::function<void(Result)> done);

    // Keeps what a form holds, not sent, for the signed-in salesperson (a session that ends while
    // it is typed): into its row (a send of it that may be stored stays marked) or a new one;
    // `done` gets the row, 0 when nothing was written. The change is told to every form whatever
    // becomes of `context`; only `done` is dropped once it is gone.
    static void keepTyped(const KeptDeal& deal, QObject* context, std::function<void(qint64)> done);

    // The deal the signed-in salesperson kept last, nothing when none waits.
    static void lastKept(QObject* context, std::function<void(std::optional<KeptDeal>)> done);
    // The kept deal of row `id`, nothing when it left the file.
    static void kept(qint64 id, QObject* context, std::function<void(std::optional<KeptDeal>)> done);
    // How many deals the signed-in salesperson's file keeps.
    static void keptCount(QObject* context, std::function<void(qint64)> done);
    // The salesperson discards the kept deal of row `id` on purpose; a deal whose send may be
    // stored leaves only its mark, so the same car typed again is looked up first. Its leaving is
    // told to every form whatever becomes of `context`; only `done` is dropped once it is gone.
    static void discard(qint64 id, QObject* context, std::function<void()> done);

    // The state of kept deal `deal`, as its row holds it and as its send goes.
    static State stateOf(const KeptDeal& deal);
    // Whether the send of row `id` is on its way.
    static bool isOnItsWay(qint64 id);
};
