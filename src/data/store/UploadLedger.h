#pragma once

#include "data/store/DatabaseTable.h"
#include "data/store/UploadLedgerEntry.h"

#include <QList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The upload ledger (tables UploadLedger and UploadLedgerSpan of "rksDB.db"): every call, SMS
// and new follow-up note this device sends, written before its request goes out and marked
// with the server's answer, so that what the server may hold is known after any restart.
//
// The ledger is complete from its covered time on: it holds every record sent from this
// device whose time is at or after it. A fresh file covers everything; a file made by an older
// build covers from the moment it gained the ledger; pruning moves the covered time on past
// what it removed. A look-up that needs records from before the covered time cannot be
// trusted, and the record is sent again instead.
//
// Sends on their way are known in memory as well: a send that started in this process and has
// not had its answer recorded yet. A send of a process that ended without an answer is not on
// its way; it counts as one that may have been acted on.
//
// Asynchronous operations answer on the main thread, dropped when `context` is gone by then;
// with the file closed each answers its fallback. begin, end and isOnItsWay are for the main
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

    static constexpr qint64 kDaySeconds = 24 * 3600;
    // How long before the oldest record still waiting in a queue the ledger keeps entries, and
    // how long it keeps them when nothing waits.
    static constexpr qint64 kKeptBeforeWaiting = kDaySeconds;
    static constexpr qint64 kKeptWhenNothingWaits = 7 * kDaySeconds;

    explicit UploadLedger(std::weak_ptr<DatabaseQueue> dbQueue);

    // Creates the ledger's tables in a file that lacks them; called when the file opens, before
    // the queue tables are created, so that it can tell a new file from an older one.
    static bool createIn(DatabaseQueue& queue);

    // Counts one more upload of `record` and marks its kind as on its way. The entry is the one
    // of `record.id` when set, else the one of its queue row (and, for a note, its text), made
    // when there is none. `done` gets the entry's id, or -1 when nothing was written. Answers a
    // ticket for end().
    qint64 begin(const UploadLedgerEntry& record, QObject* context, std::function<void(qint64 id)> done);
    // Records the answer of the upload begun with `ticket` for entry `id`, and the queue row the
    // record was given meanwhile when there is one; the kind stops being on its way once that
    // is written.
    void end(qint64 ticket, qint64 id, Answer answer, std::optional<qint64> queueRow = std::nullopt);
    // Whether an upload of the same kind as `like` is on its way.
    bool isOnItsWay(const UploadLedgerEntry& like) const;

    // The entry of a queued record: its queue row and, for a note, its text.
    void entryOf(UploadLedgerEntry::Kind kind, qint64 queueRow, const QString& content, QObject* context,
                 std::function<void(std::optional<UploadLedgerEntry>)> done) const;
    // The entries of the same kind as `like` whose time lies in [from, to], with the covered time.
    void spanOf(const UploadLedgerEntry& like, qint64 from, qint64 to, QObject* context,
                std::function<void(Span)> done) const;
    // Marks the entry as held by the server (a look-up found its copy).
    void confirm(qint64 id) const;

    // Removes the entries no waiting record can need, as of `now`; the covered time moves past
    // them. Synchronous: for the background.
    void prune(qint64 now) const;
    qint64 coveredSince() const;
    QList<UploadLedgerEntry> all() const;

private:
    // The uploads on their way; shared with the answers' blocks, which may end after this
    // object is gone.
    struct OnItsWay {
        struct Sent {
            qint64 ticket;
            UploadLedgerEntry kind;
        };
        std::mutex mutex;
        QList<Sent> sent;
        qint64 nextTicket = 1;
    };

    std::shared_ptr<OnItsWay> onItsWay_ = std::make_shared<OnItsWay>();
};
