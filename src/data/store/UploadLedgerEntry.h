#pragma once

#include "data/store/UploadLedgerSend.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <optional>

// One call, SMS or new follow-up note this device sent to the server, or one edit of a note the
// server holds, as the upload ledger keeps it: what the server's copy of it looks like (its
// customer, its contact type or its text), the record's own time, and each of its uploads.
struct UploadLedgerEntry {
    enum class Kind : int { Contact = 1, Note = 2 };

    qint64 id = 0;
    Kind kind = Kind::Contact;
    qint64 cid = 0;
    qint64 contactType = 0; // a contact's type (1 call, 2 SMS); 0 for a note
    QString content;        // a note's text as it was sent; empty for a contact
    // The record's time on the running clock (Clock::runningMSecs), whole seconds, and the boot
    // that clock belongs to (the ledger's, as it wrote the entry's last upload): a time of another
    // boot is not comparable with this boot's.
    qint64 time = 0;
    QString boot;
    // Its row in the contact or follow-up queue.
    std::optional<qint64> queueRow;
    // A look-up found its copy on the server.
    bool found = false;
    // The server's id of its copy, when a confirmation or a look-up gave one; an edit's target.
    std::optional<qint64> serverId;
    // An edit: the server's note it gives its text. It makes no copy of its own; the note it
    // changes keeps its time and may show either text.
    std::optional<qint64> editOf;
    // Oldest first.
    QList<UploadLedgerSend> sends;
    // Read from the ledger: its queue row is still there, so it is still to be sent or settled.
    bool waiting = false;

    // Whether `other` is a record of the same customer that the server keeps in the same way,
    // so that one's copy cannot be told from the other's.
    bool sameKindAs(const UploadLedgerEntry& other) const {
        return kind == other.kind && cid == other.cid &&
               (kind == Kind::Contact ? contactType == other.contactType : content == other.content);
    }
    // The server holds it: it said so, or a look-up found its copy.
    bool isHeldByServer() const {
        return found || std::any_of(sends.cbegin(), sends.cend(), [](const UploadLedgerSend& send) {
                   return send.outcome == UploadLedgerSend::Outcome::Confirmed;
               });
    }
    // Some upload went out without an answer that tells: the server may or may not hold it.
    bool hasUnanswered() const {
        return std::any_of(sends.cbegin(), sends.cend(), [](const UploadLedgerSend& send) {
            return send.outcome == UploadLedgerSend::Outcome::Unanswered;
        });
    }
};
