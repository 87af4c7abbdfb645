#include "data/store/DatabaseQueue.h"

#include <QFile>
#include <QtGlobal>

#include <future>

namespace {

// The file holds the user's records: readable and writable by this system user only. It is
// made with that mode before SQLite opens it, and an older file is brought to it; SQLite gives
// its journals the mode of the database file.
void keepPrivate(const QString& path) {
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(path);
    if (!file.exists()) {
        file.open(QIODevice::WriteOnly, ownerOnly);
    }
    QFile::setPermissions(path, ownerOnly);
}

// A commit goes to the file's write-ahead log, one sync of it when it must reach the disk,
// instead of a rollback journal's four; a file an earlier build wrote in the rollback journal is
// brought to the log as it opens (a journal a kill left behind is rolled back first). Where the
// log cannot be made (a folder that takes no new file) the file goes on with its journal.
// Every commit is synced unless its transaction says it may be lost to a power cut (see
// SqlStatements::Durability).
void keepInWriteAheadLog(SQLite::Database& database, const QString& path) {
    try {
        const std::string mode = database.execAndGet("PRAGMA journal_mode=WAL").getString();
        if (mode != "wal") {
            qWarning("database %s keeps its %s journal", qPrintable(path), mode.c_str());
        }
    } catch (const std::exception& error) {
        qWarning("database %s keeps its journal: %s", qPrintable(path), error.what());
    }
    database.exec("PRAGMA synchronous=FULL");
}

} // namespace

std::shared_ptr<DatabaseQueue> DatabaseQueue::open(const QString& path) {
    keepPrivate(path);
    try {
        // Only the queue's thread ever uses the connection, so SQLite need not lock it.
        auto database = std::make_unique<SQLite::Database>(
            path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX);
        keepInWriteAheadLog(*database, path);
        return std::shared_ptr<DatabaseQueue>(new DatabaseQueue(path, std::move(database)));
    } catch (const std::exception& error) {
        qWarning("database %s cannot be opened: %s", qPrintable(path), error.what());
        return nullptr;
    }
}

DatabaseQueue::DatabaseQueue(QString path, std::unique_ptr<SQLite::Database> database)
    : path_(std::move(path)), database_(std::move(database)),
      queue_(std::make_unique<SerialQueue>(QStringLiteral("database ") + path_)) {}

DatabaseQueue::~DatabaseQueue() {
    // Let the queued blocks run while the connection is still there, then close the connection.
    queue_.reset();
    database_.reset();
}

bool DatabaseQueue::inDatabase(const std::function<void(SQLite::Database&)>& block) {
    // A block of this queue waiting for a block behind it would wait forever.
    if (queue_->isCurrent()) {
        qWarning("database %s: inDatabase called from its own queue, refused", qPrintable(path_));
        return false;
    }
    std::promise<bool> succeeded;
    {
        std::lock_guard lock(handing_);
        if (closed_) {
            return false;
        }
        queue_->async([this, &block, &succeeded] { succeeded.set_value(runGuarded(block)); });
    }
    return succeeded.get_future().get();
}

void DatabaseQueue::async(std::function<void(SQLite::Database&)> block,
                          std::function<void(bool succeeded)> finished) {
    std::lock_guard lock(handing_);
    if (closed_) {
        queue_->async([finished = std::move(finished)] { finished(false); });
        return;
    }
    queue_->async(
        [this, block = std::move(block), finished = std::move(finished)] { finished(runGuarded(block)); });
}

void DatabaseQueue::close() {
    std::promise<void> drained;
    {
        std::lock_guard lock(handing_);
        closed_ = true;
        if (queue_->isCurrent()) {
            return;
        }
        queue_->async([&drained] { drained.set_value(); });
    }
    drained.get_future().wait();
}

bool DatabaseQueue::isClosed() const {
    std::lock_guard lock(handing_);
    return closed_;
}

bool DatabaseQueue::runGuarded(const std::function<void(SQLite::Database&)>& block) {
    try {
        block(*database_);
        return true;
    } catch (const std::exception& error) {
        qWarning("database %s: %s", qPrintable(path_), error.what());
        return false;
    }
}
