#pragma once

#include "data/store/KeptDeal.h"
#include "data/sync/UploadFailure.h"
#include "deals/DealHistoryEntity.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Reads a salesperson's deal history (newest first, with the total count of their deals) to
// tell whether the server holds a deal the device sent. The deals stored since the history
// counted `since` are its (count - since) newest entries; the deal is stored when one of them
// shows its customer, car and deal date. So two deals made on purpose with the same customer,
// car and date are told apart by what the server shows: a send is looked for only among the
// deals stored after the count read just before it went out, never among older ones.
class DealHistoryLookup {
public:
    static constexpr int kPageSize = 15;

    struct Reading {
        std::optional<UploadFailure> failure; // the history could not be read
        QString message;                      // the failure's text, ready to show
        qint64 count = 0;                     // every deal the server holds for the salesperson
        bool found = false;                   // the deal is among those stored since `since`
    };

    // Reads the history of salesperson `sid`; with `since`, looks for `deal` among the deals
    // stored after it, under any of `customerNames` (the name the form shows, and the customer
    // book's for its phone when the form shows an alias). `done` runs on the main thread.
    static void read(qint64 sid, std::optional<qint64> since, const KeptDeal& deal, const QStringList& customerNames,
                     std::function<void(Reading)> done);

    // Whether a history entry shows the deal: its customer under one of the names, its car (the
    // spec alone or after its series), its deal date.
    static bool shows(const DealHistoryEntity& entry, const KeptDeal& deal, const QStringList& customerNames);
};
