#pragma once

#include "platform/foundation/Paths.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class AsynQueueManagerStrategyA;
class BaseNavigationController;
class CustomerDetail;
class FakeServer;
class Window;

// The customer page's uploads as the app runs them, on the fake server, with the device's clock
// and every timer driven: a home of its own, the fake server with customers of the demo
// salesperson (its clock off the device's by a given offset), the salesperson signed in with
// the stores open, a window with a page open per customer, and an upload worker that alone runs
// passes (the shared one's timer is stopped). The soak and the upload benchmarks drive it.
//
// Gives back the home, the Clock and the Dialler when it ends; needs the application's event
// loop.
class UploadRig {
public:
    struct Settings {
        int customers = 1;
        qint64 serverClockOffsetMs = 0;
        // Records on each customer's timeline from the year before the rig's start, of every kind.
        int olderRecords = 0;
    };
    // A call by its customer and the second the device made it by its running clock, which
    // neither a sleep nor a setting of its wall clock moves; a note by its text.
    using CallKey = QPair<qint64, qint64>;

    explicit UploadRig(Settings settings);
    ~UploadRig();

    UploadRig(const UploadRig&) = delete;
    UploadRig& operator=(const UploadRig&) = delete;

    // Starts the server, signs in and opens the pages; false, with failure() said, when any of
    // it fails.
    bool setUp();

    FakeServer& server() const { return *server_; }
    AsynQueueManagerStrategyA& worker() const { return *worker_; }
    int customers() const { return int(customers_.size()); }
    qint64 customerId(int customer) const { return customers_.at(customer); }
    CustomerDetail* page(int customer) const { return pages_.at(customer); }
    qint64 salesId() const { return salesId_; }
    static QDateTime start();

    // A call to the customer recorded as the page's phone button records it, handed to the
    // worker's upload at once but without the page's own row: a page holding hundreds of rows
    // takes longer over each new one. reloadPage() then shows them as the page would.
    void recordCall(int customer);
    // Loads the customer's page anew, as a pull does; false, with failure() said, when it does
    // not load.
    bool reloadPage(int customer);

    // The app quits and starts again: the user's database is closed and opened, and a new worker
    // takes over; what the server holds stays held.
    bool restart();

    // Requests of the app's clients still waiting for their answers.
    static int requestsInFlight();
    // Runs the event loop until `waitingOnlyForTheServer` holds, the stores and the background
    // pool have nothing left to do, and twice in a row nothing new started. Blocks the main
    // thread while the background pool works: not for measuring the event loop.
    bool calm(const std::function<bool()>& waitingOnlyForTheServer);

    // What waits in the queues now, read on the caller's thread.
    QSet<CallKey> queuedCalls() const;
    QSet<QString> queuedNotes() const;
    // The copies the server stored of the salesperson's calls and of notes.
    QHash<CallKey, int> callCopies() const;
    QHash<QString, int> noteCopies() const;

    bool fail(const QString& why);
    QString failure() const { return failure_; }

private:
    [[nodiscard]] bool waitUntilLoaded(CustomerDetail* page);
    void tearDown();

    Settings settings_;
    QTemporaryDir home_;
    QString previousHome_ = Paths::home();
    std::unique_ptr<FakeServer> server_;
    std::unique_ptr<Window> window_;
    BaseNavigationController* stack_ = nullptr;
    QList<CustomerDetail*> pages_;
    QList<qint64> customers_;
    std::unique_ptr<AsynQueueManagerStrategyA> worker_;
    qint64 salesId_ = 0;
    QString failure_;
};
