#pragma once

#include "platform/foundation/SerialQueue.h"

#include <QList>
#include <QMutex>
#include <QString>

// Our stand-in for the outside usage-analytics service: it is started once with the
// application key and version, then records plain named events, one line per event, in a
// file of the caches folder. Writing happens on its own queue, so recording costs the
// caller (often the UI thread) only a queued append. Safe to use from any thread.
class AnalyticsClient {
public:
    struct RecordedEvent {
        QString name;
        QString appKey;
        QString version;
    };

    static AnalyticsClient& sharedInstance();

    // The first start wins; a later one changes nothing and answers false.
    bool start(const QString& appKey, const QString& version);
    // Events before the start are dropped, as the service would not know whom they belong to.
    void event(const QString& name);

    // Everything recorded in the current home, oldest first. Waits for queued writes, so it
    // is for tests and diagnostics, not for the UI thread in normal use.
    QList<RecordedEvent> recordedEvents();

private:
    AnalyticsClient();
    static QString eventFilePath();

    QMutex mutex_;
    bool started_ = false;
    QString appKey_;
    QString version_;
    SerialQueue writer_;
};
