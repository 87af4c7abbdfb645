#pragma once

#include <QString>

#include <optional>

// One call, SMS or new follow-up note this device sent to the server, as the upload ledger
// keeps it: what the server's copy of it looks like (its customer, its contact type or its
// text), the record's own time, and how many of its uploads may have been acted on.
struct UploadLedgerEntry {
    enum class Kind : int { Contact = 1, Note = 2 };

    qint64 id = 0;
    Kind kind = Kind::Contact;
    qint64 cid = 0;
    qint64 contactType = 0; // a contact's type (1 call, 2 SMS); 0 for a note
    QString content;        // a note's text as it was sent; empty for a contact
    qint64 time = 0;        // the record's time on the device, whole seconds since 1970
    // Its row in the contact or follow-up queue, while it has one there.
    std::optional<qint64> queueRow;
    // Uploads that went out and were not refused by the server: each may have left a copy.
    qint64 sends = 0;
    // The server said it holds the record, or a look-up found its copy.
    bool confirmed = false;
    // When its last upload went out, on the device's clock.
    qint64 lastSent = 0;
    // Read from the ledger: its queue row is still there, so it is still to be sent or settled.
    // A record that has none (sent at once, or its row gone) only accounts for copies.
    bool waiting = false;

    // Whether `other` is a record of the same customer that the server keeps in the same way,
    // so that one's copy cannot be told from the other's.
    bool sameKindAs(const UploadLedgerEntry& other) const {
        return kind == other.kind && cid == other.cid &&
               (kind == Kind::Contact ? contactType == other.contactType : content == other.content);
    }
    // Sent and neither confirmed nor refused: the server may or may not hold it.
    bool isUnanswered() const { return !confirmed && sends > 0; }
    // Some of its uploads went out without a confirmation: each may leave a copy late.
    bool mayHaveUnconfirmedCopies() const { return sends > (confirmed ? 1 : 0); }
};
