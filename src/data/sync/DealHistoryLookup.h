#pragma once

#include "data/store/KeptDeal.h"
#include "data/sync/UploadFailure.h"
#include "deals/DealHistoryEntity.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Reads a salesperson's deal history (newest first, with the total count of their deals) to
// tell whether the server holds a deal the device sent. The deals stored since the history
// counted `since` are its (count - since) newest entries: a send is looked for only among them,
// never among older ones, so two deals made on purpose with the same customer, car and date are
// told apart.
//
// The history shows a deal by its customer's name, its car, its deal date and the minute the
// server stored it, nothing more. One of the deals stored since shows the sent deal when it
// shows its car and date, was stored while the send could be acted on, and its customer is the
// deal's: under one of the names the device knows the customer by, or under a name the device
// knows no other customer by (the server renamed the customer, or the customer book never held
// them) and then only where the device knew the server's clock when the send went out.
class DealHistoryLookup {
public:
    static constexpr int kPageSize = 15;
    // The server acts on a request no later than this after it went out.
    static constexpr qint64 kLatestActMs = 10 * 60 * 1000;

    struct Reading {
        std::optional<UploadFailure> failure;    // the history could not be read
        QString message;                         // the failure's text, ready to show
        qint64 count = 0;                        // every deal the server holds for the salesperson
        QList<DealHistoryEntity> storedSince;    // the deals stored since `since`, newest first
    };

    // The names the customer may show under.
    struct CustomerNames {
        QStringList ours;   // the deal's customer: the form's name, the customer book's for the phone
        QStringList others; // names the customer book holds for other customers
    };

    // Reads the history of salesperson `sid`: its count and, with `since`, every deal stored
    // after it. `done` runs on the main thread.
    static void read(qint64 sid, std::optional<qint64> since, std::function<void(Reading)> done);

    // Whether a history entry shows the sent deal, as above.
    static bool shows(const DealHistoryEntity& entry, const SentDeal& sent, const CustomerNames& names);
    // Whether it shows the deal's car (its model name alone or after its series) and deal date.
    static bool showsCarAndDate(const DealHistoryEntity& entry, const SentDeal& sent);

private:
    enum class When { Inside, Outside, Unknown };
    static When storedWhen(const DealHistoryEntity& entry, const SentDeal& sent);
};
