#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// One upload of a record the upload ledger keeps: when it went out, what came of it, and what
// the device knew of the server's clock at the time, so that a look-up can tell where on the
// server's timeline its copy may lie.
struct UploadLedgerSend {
    enum class Outcome : int {
        Unanswered = 0, // on its way, or no usable answer came: the server may have acted on it
        Confirmed = 1,  // the server said it holds the record
        NotStored = 2,  // refused by the server, or it never reached the server
        Disproven = 3,  // unanswered, but a look-up made after the server could act on it found no copy of it
    };

    qint64 id = 0;
    // Times on the running clock (Clock::runningMSecs) of `boot`, whole seconds: when it went
    // out, and when its confirmation came.
    qint64 sentAt = 0;
    std::optional<qint64> answeredAt;
    QString boot;
    Outcome outcome = Outcome::Unanswered;
    // The server's clock less the device's, in milliseconds, as the device knew it when the
    // upload went out; nothing when it knew nothing.
    std::optional<qint64> offsetLowMs;
    std::optional<qint64> offsetHighMs;

    bool mayHaveLeftACopy() const { return outcome == Outcome::Confirmed || outcome == Outcome::Unanswered; }
};
