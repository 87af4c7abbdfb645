#include "support/ThreadSleeps.h"

#include <QFile>

#include <unistd.h>

pid_t ThreadSleeps::currentThreadId() {
    return gettid();
}

bool ThreadSleeps::sleeps(pid_t tid) {
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "tid (name) state ...": the name may hold spaces and parentheses, the state follows the last.
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    return nameEnd >= 0 && line.size() > nameEnd + 2 && line.at(nameEnd + 2) == 'S';
}
