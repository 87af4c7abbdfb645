#include "platform/foundation/DiagnosticLog.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex writerMutex;
DiagnosticLog::Writer installed;

} // namespace

void DiagnosticLog::setWriter(Writer writer) {
    QMutexLocker lock(&writerMutex);
    installed = std::move(writer);
}

void DiagnosticLog::write(const QString& line) {
    Writer writer;
    {
        QMutexLocker lock(&writerMutex);
        writer = installed;
    }
    if (writer) {
        writer(line);
    } else {
        qWarning("%s", qUtf8Printable(line));
    }
}
