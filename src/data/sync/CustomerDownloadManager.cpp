/*
 * Runs one customer-book download at a time as a chain of callbacks. On the main thread, pages are
 * requested and replies checked; each reply is mapped in the background, and its page comes back
 * to be gathered in index order. The complete run is then written on the serial write queue, and
 * its outcome returns to the main thread. The shared state is the current run: each asynchronous
 * step carries its own run and goes on only while that is still the current one, so late results
 * of an ended run are dropped. Failures, refusals and cancellation all end in failRun.
 */
#include "data/sync/CustomerDownloadManager.h"

#include "data/store/CustomerBookDB.h"
#include "data/sync/CustomerDownloadRun.h"
#include "data/store/DBHelperCustomerBook.h"
#include "platform/foundation/MainThreadInstance.h"
#include "data/net/RKSHttpRequestSync.h"
#include "data/net/UserInfo.h"
#include "data/net/ZRHttpClient.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/RefusalLog.h"

#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcDownload, "zelvaro.download")

const QString kSource = QStringLiteral("customer-book download");

} // namespace

const QString CustomerDownloadManager::kFailedReason = QStringLiteral("failed");

CustomerDownloadManager* CustomerDownloadManager::shareInstance() {
    return mainThreadInstance<CustomerDownloadManager>();
}

CustomerDownloadManager::CustomerDownloadManager(QObject* parent)
    : QObject(parent), httpClient_(RKSHttpRequestClient::ClientOnAPIServer()) {
    httpClient_->client()->setMaxConcurrentOperationCount(kMaxConcurrentRequests);
}

CustomerDownloadManager::~CustomerDownloadManager() = default;

void CustomerDownloadManager::downloadCustomerBook(bool pull) {
    const std::optional<MUserInfo> user = UserInfo::User();
    // Requests the client still counts block a start even when no run is set.
    if (!user || !user->userId || run_ || httpClient_->client()->operationCount() > 0) {
        return;
    }
    auto run = std::make_shared<CustomerDownloadRun>(kPageSize);
    run->pull = pull;
    isPullDownloaded_ = pull;
    // These values are read once, so every page is asked for with the same user and update time,
    // and later steps can compare the user signed in then with this one.
    run->userId = *user->userId;
    run->userPhone = user->userPhone;
    run->lastUpdateTime = UserInfo::getLastUpdateTime();
    run->storedUpdateTime = UserInfo::lastUpdateTimeMilliseconds();
    run->firstDownload = !UserInfo::isCustomerBookHadDownload();
    // The store of the user who starts the run; once sign-out has closed it, writes to it fail
    // instead of reaching the next user's book.
    run->store = DBHelperCustomerBook::sharedInstance()->customerBookDB();
    // Set before the start report, so that a delegate cancelling from within it finds a run to
    // end; the check after the report then keeps any page from being requested.
    run_ = run;
    isDownloading_ = true;
    if (CustomerDownloadProtocol* target = delegate_.get()) {
        pull ? target->notifyPullDownloadStart() : target->notifyDownloadStart();
    }
    if (isCurrent(run)) {
        requestMore(run);
    }
}

void CustomerDownloadManager::cancelDownload() {
    if (!run_) {
        return;
    }
    failRun();
}

double CustomerDownloadManager::downloadProgress() const {
    return run_ ? run_->progress() : 0.0;
}

void CustomerDownloadManager::resetCustomerBook() {
    // A run left going would fill the emptied book again and store its time.
    cancelDownload();
    // The store is looked up now, not when the queued task runs, so the clear goes to the book
    // open at the time of the call.
    writes_.async([store = DBHelperCustomerBook::sharedInstance()->customerBookDB()] { store->clearCustomer(); });
    UserInfo::resetLastUpdateTime();
}

bool CustomerDownloadManager::dealData(const MResult& reply) {
    if (QString why; !CustomerDownloadPage::fitsOnePage(reply.list, kPageSize, &why)) {
        RefusalLog::write(lcDownload(), kSource, "a reply " + why);
        return false;
    }
    const CustomerDownloadPage page = CustomerDownloadPage::fromGroups(reply.list);
    RefusalLog::writeSkipped(lcDownload(), kSource, page.skipReasons, QStringLiteral("a reply"));
    const std::shared_ptr<CustomerBookDB> store = DBHelperCustomerBook::sharedInstance()->customerBookDB();
    bool written = false;
    // Capturing by reference works because sync returns only after the write. The first argument
    // is false: a single reply is never written as a first download.
    writes_.sync([&] { written = store->writeDownloadedChanges(false, page.modified, page.deleted); });
    return written;
}

// Compares identity, not content. A callback's shared pointer keeps its old run alive, so a new
// run cannot take the same address and pass for it.
bool CustomerDownloadManager::isCurrent(const Run& run) const {
    return run && run == run_;
}

bool CustomerDownloadManager::belongsToSignedInUser(const Run& run) const {
    const std::optional<MUserInfo> user = UserInfo::User();
    return user && user->userId == run->userId && user->userPhone == run->userPhone;
}

void CustomerDownloadManager::requestMore(const Run& run) {
    // With 3 pages requested, mayRequest is asked about page 4; if it agrees, requested becomes 4
    // and page 4 is sent for.
    while (run->mayRequest(run->requested + 1, kMaxConcurrentRequests)) {
        requestPage(run, ++run->requested);
    }
}

void CustomerDownloadManager::requestPage(const Run& run, qint64 index) {
    RKSHttpRequestSync::getClientsByIncrementalUpdate(
        httpClient_.get(), run->userId, index, kPageSize, run->lastUpdateTime,
        guarded(this,
                [this, run, index](const MResult& page) {
                    if (isCurrent(run))
                        pageArrived(run, index, page);
                }),
        guarded(this, [this, run](const QString&) {
            if (isCurrent(run))
                failRun();
        }));
}

void CustomerDownloadManager::pageArrived(const Run& run, qint64 index, const MResult& page) {
    QString why;
    if (!run->takeReply(index, page, &why)) {
        refuseRun(why);
        return;
    }
    auto mappedBack = guarded(this, [this, run, index](const CustomerDownloadPage& mapped) {
        if (isCurrent(run))
            pageMapped(run, index, mapped);
    });
    // The groups are copied into the task because the reply is only borrowed for this call.
    // Mapping tasks may finish out of order, which pageMapped allows for.
    Dispatch::background([mappedBack, groups = page.list] {
        CustomerDownloadPage mapped = CustomerDownloadPage::fromGroups(groups);
        Dispatch::main([mappedBack, mapped = std::move(mapped)] { mappedBack(mapped); });
    });
    requestMore(run);
}

void CustomerDownloadManager::pageMapped(const Run& run, qint64 index, const CustomerDownloadPage& page) {
    run->waiting.insert(index, page);
    // With pageindex at 2, a mapped page 4 stays waiting. When page 3 arrives it is taken first,
    // and page 4 follows once pageindex has reached 3.
    while (run->waiting.contains(run->pageindex + 1)) {
        if (!belongsToSignedInUser(run)) {
            failRun();
            return;
        }
        const CustomerDownloadPage next = run->waiting.take(run->pageindex + 1);
        // Logged before the append, while the page's number is still pageindex + 1.
        RefusalLog::writeSkipped(lcDownload(), kSource, next.skipReasons,
                                 QStringLiteral("page %1").arg(run->pageindex + 1));
        QString why;
        if (!run->append(next, &why)) {
            refuseRun(why);
            return;
        }
        reportProgress(run->progress());
        // The delegate may have cancelled the run from its progress report.
        if (!isCurrent(run)) {
            return;
        }
    }
    if (!run->isComplete()) {
        requestMore(run);
        return;
    }
    QString why;
    if (!run->addsUp(&why)) {
        refuseRun(why);
        return;
    }
    writeRun(run);
}

void CustomerDownloadManager::writeRun(const Run& run) {
    auto finish = guarded(this, [this, run](bool written) {
        if (isCurrent(run))
            finishRun(run, written);
    });
    // The task holds the run, so its rows outlive a cancellation during the write; finish then
    // finds the run no longer current and does nothing.
    writes_.async([finish, run] {
        const bool written = run->store->writeDownloadedChanges(
            run->firstDownload, run->fullAmountUpdateModifyDatas, run->fullAmountUpdateDeleteDatas);
        run->fullAmountUpdateModifyDatas.clear();
        run->fullAmountUpdateDeleteDatas.clear();
        Dispatch::main([finish, written] { finish(written); });
    });
}

void CustomerDownloadManager::finishRun(const Run& run, bool written) {
    // The time is stored on the main thread, where sign-out happens, so it is always the
    // run's own user's.
    if (!written || !belongsToSignedInUser(run)) {
        failRun();
        return;
    }
    // Stored only after a successful write: a time moved forward earlier would make the next run
    // miss changes that never landed. Without a value, the stored time stays.
    if (const std::optional<qint64> time = run->updateTimeToStore()) {
        UserInfo::setLastUpdateTime(*time);
    }
    // The state is cleared before the reports, so a delegate sees no run in progress and the
    // finished one stays readable through the parameter.
    run_.reset();
    isDownloading_ = false;
    if (CustomerDownloadProtocol* target = delegate_.get()) {
        run->pull ? target->notifyPullDownloadFinish(run->pullDownloadedDatas)
                  : target->notifyDownloadFinish();
    }
    Q_EMIT ended(true);
}

void CustomerDownloadManager::refuseRun(const QString& why) {
    RefusalLog::write(lcDownload(), kSource, why);
    failRun();
}

void CustomerDownloadManager::failRun() {
    // Needs a current run, which every caller has checked. It is taken out before the requests are
    // cancelled, so a failure callback set off by the cancelling no longer matches and cannot
    // report a second failure.
    const Run run = std::exchange(run_, nullptr);
    isDownloading_ = false;
    httpClient_->client()->cancelAllOperations();
    if (CustomerDownloadProtocol* target = delegate_.get()) {
        run->pull ? target->notifyPullDownloadFailed(kFailedReason)
                  : target->notifyDownloadFailed(kFailedReason);
    }
    Q_EMIT ended(false);
}

void CustomerDownloadManager::reportProgress(double fraction) {
    if (CustomerDownloadProtocol* target = delegate_.get()) {
        run_->pull ? target->updatePullDownloadProgress(fraction) : target->updateDownloadProgress(fraction);
    }
    // The delegate may have cancelled the run from its report: its end was told instead.
    if (run_) {
        Q_EMIT progressed(fraction);
    }
}
