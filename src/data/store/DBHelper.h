#pragma once

#include "data/store/UserDatabase.h"

#include <memory>

class CalendarQueueDB;
class ContactQueueDB;
class KeptDealDB;
class PendingMessageDB;
class SentCarsDB;
class SystemNoticeHistoryDB;
class TraceDB;
class UploadLedger;

// Owns the user's "rksDB.db": the contact queue, the follow-up queue, the upload ledger, the
// reminders, the cached pending leads, the notices already seen, the deals kept until the
// server holds them and the cars sent as new deals. Each table object is made on its first
// request and bound to the open file; later requests answer the same object.
class DBHelper : public UserDatabase {
public:
    static std::shared_ptr<DBHelper> sharedInstance();

    // Opens the file in the user's directory; nothing happens while it is open.
    bool Open(const QString& userDirectory);
    // Closes the file and drops the shared instance. What the table objects handed out so far
    // were given before lands first; from now on they answer nothing.
    void Close();

    std::shared_ptr<ContactQueueDB> contactQueueDB();
    std::shared_ptr<TraceDB> traceDB();
    std::shared_ptr<UploadLedger> uploadLedger();
    std::shared_ptr<CalendarQueueDB> calendarQueueDB();
    std::shared_ptr<PendingMessageDB> pendingMessageDB();
    std::shared_ptr<SystemNoticeHistoryDB> systemNoticeDB();
    std::shared_ptr<KeptDealDB> keptDealDB();
    std::shared_ptr<SentCarsDB> sentCarsDB();

private:
    template <typename T> friend class SharedInstance;
    DBHelper();

    void CreateTable(DatabaseQueue& queue) override;
    // The table objects are bound when they are asked for.
    void AssociateDatabase(const std::shared_ptr<DatabaseQueue>&) override {}
    // The tables of the file beside the ledger, each in its own block; whether all were created.
    static bool createTableContactQueueDB(DatabaseQueue& queue);

    template <typename Table> std::shared_ptr<Table> tableObject(std::shared_ptr<Table>& field);

    std::shared_ptr<ContactQueueDB> contactQueueDB_;
    std::shared_ptr<TraceDB> traceDB_;
    std::shared_ptr<UploadLedger> uploadLedger_;
    std::shared_ptr<CalendarQueueDB> calendarQueueDB_;
    std::shared_ptr<PendingMessageDB> pendingMessageDB_;
    std::shared_ptr<SystemNoticeHistoryDB> systemNoticeDB_;
    std::shared_ptr<KeptDealDB> keptDealDB_;
    std::shared_ptr<SentCarsDB> sentCarsDB_;
};
