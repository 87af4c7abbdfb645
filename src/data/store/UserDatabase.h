#pragma once

#include "data/store/DatabaseQueue.h"

#include <QString>
#include <QStringList>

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
    UserDatabase(QString fileName, QStringList createStatements);

    // Opens `directory`/fileName unless a queue exists and runs the create statements, each
    // in its own block. False when the file cannot be opened or `directory` is empty; a later
    // call tries again.
    bool openIn(const QString& directory);
    // Marks the queue closed and forgets it; it goes away when its last user lets go.
    void closeDatabase();

    mutable std::mutex mutex_;

private:
    QString fileName_;
    QStringList createStatements_;
    std::shared_ptr<DatabaseQueue> database_;
};
