#include "support/BlockingFiles.h"

#include <QFile>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BlockingFiles {

namespace {

// Far longer than any of the calls tested takes when it does not block: only a call that
// waits on a FIFO reaches it.
constexpr std::chrono::seconds kHangGuard(20);

// Opens each FIFO's writing end and closes it again: a reader waiting in open() goes on, and
// one waiting in read() sees the end (without a reader, opening fails at once and is tried
// again). Then the reading end, emptied and closed: a writer waiting in open() goes on.
void releaseWaiters(const QStringList& fifos) {
    for (const QString& fifo : fifos) {
        const QByteArray path = QFile::encodeName(fifo);
        const int writing = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writing >= 0) {
            ::close(writing);
        }
        const int reading = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (reading >= 0) {
            char drained[4096];
            while (::read(reading, drained, sizeof drained) > 0) {
            }
            ::close(reading);
        }
    }
}

} // namespace

bool makeFifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

bool makeLink(const QString& target, const QString& path) {
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

bool returnsUnaided(const std::function<void()>& call, const QStringList& fifos) {
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false;
    bool aided = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (returned.wait_for(lock, kHangGuard, [&] { return done; })) {
            return;
        }
        aided = true;
        while (!returned.wait_for(lock, std::chrono::milliseconds(10), [&] { return done; })) {
            releaseWaiters(fifos);
        }
    });
    call();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    returned.notify_all();
    watchdog.join();
    return !aided;
}

} // namespace BlockingFiles
