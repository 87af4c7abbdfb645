#pragma once

#include "data/store/DatabaseTable.h"
#include "data/store/LookUpVerdicts.h"
#include "data/store/UploadLedgerEntry.h"

#include <QList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The upload ledger (tables UploadLedger, UploadLedgerSend, UploadLedgerSpan, UploadLedgerClock,
// UploadLedgerClockStretch and UploadLedgerStampStretch of "rksDB.db"): every call, SMS and new
// follow-up note this device sends, and every edit of a note the server holds (by the server's id
// of that note and the words it gives it), each upload written before its request goes out and
// marked with the server's answer, so that what the server may hold is known after any restart.
//
// The ledger is complete from its covered time on: it holds every record sent from this
// device whose time is at or after it. A fresh file covers everything; a file made by an older
// build, or one that lost the ledger's records, covers from the moment it gained them; pruning
// moves the covered time on past what it removed. A look-up that needs records from before the
// covered time cannot be trusted, and the record is sent again instead.
//
// Each upload keeps the estimate of the server's clock the device had when it went out; the
// newest estimate is kept too, so that the first upload after a restart has one, and so is
// every stretch of what the device observed of that clock (see ServerClock) and of the clock it
// stamps with (see ServerStampClock), with each upload, answer and look-up verdict, so that a
// look-up after a restart knows every offset observed since an upload went out, and every one a
// verdict it finds in the ledger was weighed with.
//
// Sends on their way are known in memory as well: a send that started in this process and has
// not had its answer recorded yet. A send of a process that ended without an answer is not on
// its way; it counts as one that may have been acted on.
//
// Asynchronous operations answer on the main thread, dropped when `context` is gone by then;
// with the file closed each answers its fallback. begin, end and onItsWay are for the main
// thread; the synchronous ones for the background.
class UploadLedger : public DatabaseTable {
public:
    enum class Answer {
        Confirmed, // the server holds the record
        NotStored, // the server refused it or was never reached: this upload left no copy
        Unknown,   // no usable answer: the server may have acted on it
    };
    struct Span {
        QList<UploadLedgerEntry> entries; // oldest first
        qint64 coveredSince = 0;
    };
    // What begin wrote: the record's entry and the upload's own line; -1 when nothing was.
    struct Started {
        qint64 entry = -1;
        qint64 send = -1;
    };

    static constexpr qint64 kDaySeconds = 24 * 3600;
    // How long before the oldest record still waiting in a queue the ledger keeps entries, and
    // how long it keeps them when nothing waits.
    static constexpr qint64 kKeptBeforeWaiting = kDaySeconds;
    static constexpr qint64 kKeptWhenNothingWaits = 7 * kDaySeconds;

    explicit UploadLedger(std::weak_ptr<DatabaseQueue> dbQueue);

    // Creates whichever of the ledger's tables the file lacks, each time the file opens, before
    // the queue tables are created, so that it can tell a new file from an older one; gives the
    // server clock the estimate the file keeps.
    static bool createIn(DatabaseQueue& queue);

    // Writes one more upload of `record` (its time on this boot's running clock), with the server
    // clock's estimate as it stands, in this boot, and marks its kind as on its way. The entry is
    // the one of `record.id` when set, else for an edit the one of its note, text and queue row,
    // else the one of its queue row (and, for a note, its text), made when there is none. Answers
    // a ticket for end().
    qint64 begin(const UploadLedgerEntry& record, QObject* context, std::function<void(Started)> done);
    // Records the answer of the upload begun with `ticket`, and the server's id of the record
    // when the confirmation gave one; the kind stops being on its way once that is written.
    void end(qint64 ticket, const Started& started, Answer answer, std::optional<qint64> serverId = std::nullopt);
    // Whether an upload of the same kind as `like` is on its way.
    bool isOnItsWay(const UploadLedgerEntry& like) const;
    // The records of the same kind as `like` with an upload on its way.
    QList<UploadLedgerEntry> onItsWay(const UploadLedgerEntry& like) const;

    // The entries of a queued record, one per text a note was sent with, oldest first.
    void entriesOfRow(UploadLedgerEntry::Kind kind, qint64 queueRow, QObject* context,
                      std::function<void(QList<UploadLedgerEntry>)> done) const;
    // Every entry of customer `cid`, of every kind, with the covered time.
    void entriesOfCustomer(qint64 cid, QObject* context, std::function<void(Span)> done) const;
    // What one customer's look-up settles, in one transaction: the entries it found on the
    // server (each with the server's record it named, or none where it could not tell which
    // copy of its kind is the record's own), the uploads it showed to have left nothing (which
    // no longer count), the marks of its rows and the rows that leave; `done` hears, for each
    // settled record in order, whether its row stays (changed since it was read, or the file
    // closed). It keeps the server's clock as the device has seen it with the verdicts, the
    // look-up's own answer and what it observed of the stamps included, so that a restart weighs
    // what remains with every offset the verdicts were weighed with: else it could place a copy
    // where a verdict ruled one out, and give it to a record that left none. A power cut may
    // take it back whole, as a kill before it would: the next pass looks the records up again.
    void writeLookUp(const LookUpVerdicts& verdicts, QObject* context, std::function<void(QList<bool>)> done) const;

    // Removes the entries no waiting record can need, as of `now`, and what was observed of the
    // server's clock before them; the covered time moves past them. An edit counts from its last
    // upload: the copy it names may have been stamped anew then. Synchronous: for the background.
    void prune(qint64 now) const;
    qint64 coveredSince() const;
    QList<UploadLedgerEntry> all() const;

private:
    // The uploads on their way; shared with the answers' blocks, which may end after this
    // object is gone.
    struct OnItsWay {
        struct Sent {
            qint64 ticket;
            UploadLedgerEntry record;
        };
        mutable std::mutex mutex;
        QList<Sent> sent;
        qint64 nextTicket = 1;
    };

    std::shared_ptr<OnItsWay> onItsWay_ = std::make_shared<OnItsWay>();
};
