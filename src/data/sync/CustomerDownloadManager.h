#pragma once

#include "data/sync/CustomerDownloadProtocol.h"
#include "data/net/RKSHttpRequestClient.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/ui/WeakDelegate.h"

#include <QObject>

#include <atomic>
#include <memory>

class CustomerDownloadPage;
class CustomerDownloadRun;

// Brings the signed-in user's customer book up to date with the API server: asks page by page
// for every customer changed or deleted since the stored update time (the whole book the first
// time), maps each page on the background pool, gathers the pages in order, and when the last
// one is in writes all of it to the customer-book store in one transaction, then stores the
// server's new update time: after a first download the newest page's, else the last page's and
// never one before the time stored. The first reply gives the page count; the other pages are
// then asked for as slots free up, at most kMaxConcurrentRequests asked for and not yet
// gathered, so a large page count costs no more than a small one. Without a row count, pages
// past that count are asked for one by one while the last comes back full. Customers and groups that do not
// map are skipped; pages that do not add up (see CustomerDownloadRun) make the run fail. Both are logged with
// their reasons (RefusalLog). A run that fails or is cancelled writes nothing and keeps the stored time, so
// the next run asks for the same changes again. A run belongs to the user who started it: it never writes
// into another user's store or update time.
//
// Every write to the store (a run's final write, the clear of a reset, a reply dealt with
// directly) goes through one queue of the manager's, so each lands after those asked for before.
//
// Lives on the main thread; call it there.
class CustomerDownloadManager : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 200;
    static constexpr int kMaxConcurrentRequests = 10;
    static const QString kFailedReason; // "failed", the reason every failure report carries

    static CustomerDownloadManager* shareInstance();

    // A manager with its own request client on the API server, at the address the settings
    // give at each request.
    explicit CustomerDownloadManager(QObject* parent = nullptr);
    ~CustomerDownloadManager() override;

    // The delegate, held weakly: it is forgotten when `target` is destroyed. Replaces the
    // former one.
    template <class Target> void addTarget(Target* target) { delegate_.set(target); }

    // Starts a run in pull mode (true) or full mode (false) when a user is signed in and no
    // run is in progress; otherwise does nothing and reports nothing.
    void downloadCustomerBook(bool pull);
    bool isDownloading() const { return isDownloading_; }
    // The mode of the run in progress, or of the last one: true for pull mode.
    bool isPullDownloaded() const { return isPullDownloaded_; }
    // Pages gathered over the page count of the run in progress, in [0, 1]; 0 before its first
    // page and while no run is in progress.
    double downloadProgress() const;

    // Ends the run in progress, if any: its requests are cancelled, the delegate gets its
    // failure report, and the update time stays; nothing of the run is written unless its
    // final write into its own user's store was already under way. Sign-out calls this before
    // the session ends and the stores close.
    void cancelDownload();

    // Empties the signed-in user's book and stores the empty text as its update time, so that
    // the next run is a first download. A run in progress is cancelled first; a final write
    // already under way lands before the book is emptied. Returns at once: the book is emptied
    // on the write queue.
    void resetCustomerBook();

    // Writes one reply's groups straight to the signed-in user's book, in one transaction, by
    // the rules of a run: a reply of more rows than the page size is refused, customers and
    // groups that do not map are skipped (each logged with its reason), the changed
    // customers written before the deleted ones are removed (a customer in both ends deleted).
    // Waits for the write, after those asked for before; false, with nothing written, when
    // the write fails or no book is open. For the background pool, like the store's waiting
    // operations.
    bool dealData(const MResult& reply);

    RKSHttpRequestClient* httpClient() const { return httpClient_.get(); }

Q_SIGNALS:
    // Every run's reports, for any screen that follows a download it did not start alone (the
    // delegate is one): each share gathered, as the delegate's progress report, then the run's
    // end, with whether it was written. Each comes after the delegate's own report.
    void progressed(double fraction);
    void ended(bool written);

private:
    using Run = std::shared_ptr<CustomerDownloadRun>;

    void requestMore(const Run& run);
    void requestPage(const Run& run, qint64 index);
    void pageArrived(const Run& run, qint64 index, const MResult& page);
    void pageMapped(const Run& run, qint64 index, const CustomerDownloadPage& page);
    void writeRun(const Run& run);
    void finishRun(const Run& run, bool written);
    void refuseRun(const QString& why);
    void failRun();
    bool isCurrent(const Run& run) const;
    bool belongsToSignedInUser(const Run& run) const;
    void reportProgress(double fraction);

    std::unique_ptr<RKSHttpRequestClient> httpClient_;
    WeakDelegate<CustomerDownloadProtocol> delegate_;
    Run run_;
    std::atomic<bool> isDownloading_{false};
    bool isPullDownloaded_ = false;
    // Last, so that it is the first to go: what it still holds runs while the rest is there.
    SerialQueue writes_{QStringLiteral("customer-book writes")};
};
