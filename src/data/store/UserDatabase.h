#pragma once

#include "data/store/DatabaseQueue.h"

#include <QString>

#include <memory>
#include <mutex>

// One SQLite file in the signed-in user's directory: opened once for that directory with its
// tables created when missing, closed at sign-out. Existing tables are left as they are.
class UserDatabase {
public:
    virtual ~UserDatabase();

    UserDatabase(const UserDatabase&) = delete;
    UserDatabase& operator=(const UserDatabase&) = delete;

    // The file's queue; nothing before a successful open and after close.
    std::shared_ptr<DatabaseQueue> database() const;

protected:
    explicit UserDatabase(QString fileName);

    // Opens `directory`/fileName unless a queue exists, then creates the tables and binds the
    // table objects to the new queue. False when the file cannot be opened or `directory` is
    // empty; a later call tries again.
    bool openIn(const QString& directory);
    // Runs one statement in its own block on the queue; whether it succeeded.
    static bool doCreateTable(DatabaseQueue& queue, const QString& sql);
    // Closes the queue and forgets it: every write handed to it before lands first, so the file
    // opened again sees it (see DatabaseQueue::close); it goes away when its last user lets go.
    void closeDatabase();

    mutable std::mutex mutex_;

private:
    // The steps of opening, run with `mutex_` held: the tables are created when missing
    // (existing ones are left as they are), then the table objects that need the queue get it.
    virtual void CreateTable(DatabaseQueue& queue) = 0;
    virtual void AssociateDatabase(const std::shared_ptr<DatabaseQueue>& queue) = 0;

    QString fileName_;
    std::shared_ptr<DatabaseQueue> database_;
};
