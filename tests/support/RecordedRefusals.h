#pragma once

#include "platform/foundation/RefusalLog.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

// The refusals written while it lives, in order, each as "<source>: <reason>". It takes the
// place of any sink installed and leaves none behind.
class RecordedRefusals {
public:
    RecordedRefusals() {
        RefusalLog::install([this](const QString& source, const QString& reason) {
            QMutexLocker lock(&mutex_);
            lines_.append(source + QStringLiteral(": ") + reason);
        });
    }
    ~RecordedRefusals() { RefusalLog::install({}); }

    RecordedRefusals(const RecordedRefusals&) = delete;
    RecordedRefusals& operator=(const RecordedRefusals&) = delete;

    QStringList lines() const {
        QMutexLocker lock(&mutex_);
        return lines_;
    }

private:
    mutable QMutex mutex_;
    QStringList lines_;
};
