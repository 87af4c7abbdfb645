#pragma once

#include "customers/CustomerBookEntity.h"

#include <QList>
#include <QString>

// What the customer-book download tells its delegate. Every operation is optional (its default
// does nothing); all but the start, which comes on the caller's thread, arrive on the main
// thread. Each run gives one start, a progress report per page, then one finish or failure.
class CustomerDownloadProtocol {
public:
    virtual ~CustomerDownloadProtocol() = default;

    // Full mode.
    virtual void notifyDownloadStart() {}
    virtual void updateDownloadProgress(double fraction) { Q_UNUSED(fraction) }
    virtual void notifyDownloadFinish() {}
    virtual void notifyDownloadFailed(const QString& reason) { Q_UNUSED(reason) }

    // Pull mode; the finish carries every changed (updateType 1) and deleted (updateType 0)
    // customer of the run in reply order, so the lists can be patched rather than reloaded.
    virtual void notifyPullDownloadStart() {}
    virtual void updatePullDownloadProgress(double fraction) { Q_UNUSED(fraction) }
    virtual void notifyPullDownloadFinish(const QList<CustomerBookEntity>& changes) { Q_UNUSED(changes) }
    virtual void notifyPullDownloadFailed(const QString& reason) { Q_UNUSED(reason) }
};
