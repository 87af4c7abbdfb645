#pragma once

#include "platform/services/AnalyticsClient.h"

#include <QString>

#include <algorithm>

// How many analytics events named `name` the app has recorded so far in this test.
inline qsizetype recordedEventCount(const QString& name) {
    const QList<AnalyticsClient::RecordedEvent> events = AnalyticsClient::sharedInstance().recordedEvents();
    return std::count_if(events.begin(), events.end(),
                         [&name](const AnalyticsClient::RecordedEvent& event) { return event.name == name; });
}
