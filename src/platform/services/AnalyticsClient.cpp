#include "platform/services/AnalyticsClient.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

namespace {
const QChar kSeparator = u'\t';
}

AnalyticsClient& AnalyticsClient::sharedInstance() {
    static AnalyticsClient client;
    return client;
}

AnalyticsClient::AnalyticsClient() : writer_(QStringLiteral("analytics")) {}

bool AnalyticsClient::start(const QString& appKey, const QString& version) {
    QMutexLocker lock(&mutex_);
    if (started_) {
        return false;
    }
    started_ = true;
    appKey_ = appKey;
    version_ = version;
    return true;
}

void AnalyticsClient::event(const QString& name) {
    QString line;
    {
        QMutexLocker lock(&mutex_);
        if (!started_) {
            return;
        }
        line = QString::number(Clock::currentMSecs()) + kSeparator + appKey_ + kSeparator + version_ +
               kSeparator + name + u'\n';
    }
    // The file is named now, in the home the event happened in: the write may run after the
    // home has moved on, and the event must not land in the next one.
    writer_.async([line = std::move(line), path = eventFilePath()] {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::Append | QIODevice::Text)) {
            file.write(line.toUtf8());
        }
    });
}

QList<AnalyticsClient::RecordedEvent> AnalyticsClient::recordedEvents() {
    QList<RecordedEvent> events;
    writer_.sync([&events, path = eventFilePath()] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            return;
        }
        while (!file.atEnd()) {
            QString line = QString::fromUtf8(file.readLine());
            if (line.endsWith(u'\n')) {
                line.chop(1);
            }
            const QStringList fields = line.split(kSeparator);
            if (fields.size() == 4) {
                events.append({fields[3], fields[1], fields[2]});
            }
        }
    });
    return events;
}

QString AnalyticsClient::eventFilePath() { return Paths::cachesDirectory() + QStringLiteral("/Analytics/events.log"); }
