#include "platform/foundation/RefusalLog.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex sinkMutex;
RefusalLog::Sink installedSink;

void handToSink(const QString& source, const QString& reason) {
    RefusalLog::Sink sink;
    {
        QMutexLocker lock(&sinkMutex);
        sink = installedSink;
    }
    if (sink) {
        sink(source, reason);
    }
}

} // namespace

void RefusalLog::install(Sink sink) {
    QMutexLocker lock(&sinkMutex);
    installedSink = std::move(sink);
}

void RefusalLog::write(const QLoggingCategory& category, const QString& source, const QString& reason) {
    qCWarning(category).noquote() << source << "refused:" << reason;
    handToSink(source, reason);
}

void RefusalLog::writeSkipped(const QLoggingCategory& category, const QString& source,
                              const QStringList& reasons, const QString& where) {
    if (reasons.isEmpty()) {
        return;
    }
    QString line = QStringLiteral("%1 skipped in %2: ").arg(reasons.size()).arg(where);
    line += reasons.mid(0, kReasonsNamed).join(QStringLiteral("; "));
    if (reasons.size() > kReasonsNamed) {
        line += QStringLiteral("; and %1 more").arg(reasons.size() - kReasonsNamed);
    }
    qCWarning(category).noquote() << source + ':' << line;
    handToSink(source, line);
}
