/*
 * Keeps one file's queue behind a mutex: opening sets it and runs the subclass's table steps,
 * readers get a shared copy of the pointer, closing takes it away.
 */
#include "data/store/UserDatabase.h"

#include <QDir>
#include <QtGlobal>

UserDatabase::UserDatabase(QString fileName) : fileName_(std::move(fileName)) {}

UserDatabase::~UserDatabase() { qInfo("%s dealloc", qPrintable(fileName_)); }

std::shared_ptr<DatabaseQueue> UserDatabase::database() const {
    std::lock_guard lock(mutex_);
    return database_;
}

bool UserDatabase::openIn(const QString& directory) {
    std::lock_guard lock(mutex_);
    // An open queue stays even when `directory` differs; closeDatabase must come first.
    if (database_) {
        return true;
    }
    // No user directory (nobody signed in, or a phone that names none): the file would land in
    // whatever the working directory is.
    if (directory.isEmpty()) {
        return false;
    }
    database_ = DatabaseQueue::open(QDir(directory).filePath(fileName_));
    if (!database_) {
        return false;
    }
    qInfo("opened database %s", qPrintable(database_->path()));
    // `mutex_` is not recursive: these overrides must use the queue passed in, as calling
    // database() here would deadlock.
    CreateTable(*database_);
    AssociateDatabase(database_);
    return true;
}

bool UserDatabase::doCreateTable(DatabaseQueue& queue, const QString& sql) {
    return queue.inDatabase([&](SQLite::Database& database) { database.exec(sql.toStdString()); });
}

void UserDatabase::closeDatabase() {
    std::shared_ptr<DatabaseQueue> closing;
    {
        std::lock_guard lock(mutex_);
        // Leaves `database_` null, so close() can run outside the lock while database() answers
        // null instead of waiting.
        closing = std::move(database_);
    }
    if (closing) {
        closing->close();
    }
}
