#pragma once

#include "data/store/ContactInfoData.h"
#include "data/store/DatabaseTable.h"

#include <QList>

// Contact records waiting for upload (table ContactQueueDB of "rksDB.db"). A record's time in
// whole seconds matches it to its line in the customer's timeline; its row id identifies its
// row, so two records made in the same second stay two records.
class ContactQueueDB : public DatabaseTable {
public:
    using DatabaseTable::DatabaseTable;
    using Records = QList<ContactInfoData>;

    // Queues the record under its contact time; its unset texts are stored empty. The new row
    // id, or -1 when nothing was stored.
    qint64 insertContactData(const ContactInfoData& record) const;
    void insertContactData(const ContactInfoData& record, QObject* context, std::function<void(qint64)> done) const;

    // Removes the record's own row when it carries its row id (every record read from the
    // queue does), else the rows with its time. True when the statement ran.
    bool deleteContactDataWith(const ContactInfoData& record) const;
    void deleteContactDataWith(const ContactInfoData& record, QObject* context, std::function<void(bool)> done) const;

    // Newest first; each record has noUploaded set, its row id in ID and time = contacttime.
    Records getAllContactData() const;
    void getAllContactData(QObject* context, std::function<void(Records)> done) const;
    Records getAllContactDataByCid(qint64 cid) const;
    void getAllContactDataByCid(qint64 cid, QObject* context, std::function<void(Records)> done) const;

    bool isHaveData() const;
    void isHaveData(QObject* context, std::function<void(bool)> done) const;
};
