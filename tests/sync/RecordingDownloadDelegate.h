/*
 * Turns each callback of a plain or pull download into one line of text in a shared list, so a
 * test can compare the whole run as strings.
 */
#pragma once

#include "data/sync/CustomerDownloadProtocol.h"
#include "platform/foundation/Dispatch.h"

#include <QObject>
#include <QStringList>

#include <functional>

// Writes down every report of a download, in order, and whether each came on the main thread.
class RecordingDownloadDelegate : public QObject, public CustomerDownloadProtocol {
public:
    QStringList events;
    QList<CustomerBookEntity> pulled;
    // Stays true once a single report came off the main thread.
    bool offMainThread = false;
    std::function<void(double fraction)> onProgress;

    // Matches whole lines, so a failure counts only when its reason is exactly "failed": a reason
    // of "timeout" is recorded as "failed timeout" and leaves this false.
    bool ended() const {
        return events.contains("finish") || events.contains("failed failed") ||
               events.contains("pull finish") || events.contains("pull failed failed");
    }

    void notifyDownloadStart() override { record("start"); }
    void updateDownloadProgress(double fraction) override { progress("progress", fraction); }
    void notifyDownloadFinish() override { record("finish"); }
    void notifyDownloadFailed(const QString& reason) override { record("failed " + reason); }
    void notifyPullDownloadStart() override { record("pull start"); }
    void updatePullDownloadProgress(double fraction) override { progress("pull progress", fraction); }
    void notifyPullDownloadFinish(const QList<CustomerBookEntity>& changes) override {
        pulled = changes;
        record("pull finish");
    }
    void notifyPullDownloadFailed(const QString& reason) override { record("pull failed " + reason); }

private:
    void record(const QString& event) {
        offMainThread = offMainThread || !Dispatch::isMainThread();
        events.append(event);
    }
    void progress(const QString& name, double fraction) {
        // The fraction prints in its shortest form, up to six digits: 0.5 gives "progress 0.5",
        // 1.0 gives "progress 1".
        record(QStringLiteral("%1 %2").arg(name).arg(fraction));
        if (onProgress)
            onProgress(fraction);
    }
};
