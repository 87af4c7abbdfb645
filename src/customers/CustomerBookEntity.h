#pragma once

#include "data/json/BaseData.h"

#include <QString>
#include <QtGlobal>

#include <memory>

class PendingMessageEntity;

// One customer of the salesperson's customer book. Levels and the follow-up state are held as
// their display texts; the display values are worked out on every read, never stored.
// From JSON: the contact time arrives in milliseconds, levels and state as codes, and the
// pinyin fields are made from "name" and "alias".
class CustomerBookEntity : public BaseData<CustomerBookEntity> {
public:
    qint64 cid = 0;
    int sex = 0;
    QString name;
    QString alias;
    QString phone;
    QString marklevel;
    QString forecastlevel;
    int hadEventLabel = 0; // 1 while the customer's latest reminder is still ahead
    int updateType = 0;    // of an incremental change: 1 insert or replace, 0 remove
    QString tracestate;
    QString specname;
    QString lasttracerecord;
    QString mobilelocation;
    qint64 contacttime = 0; // seconds since 1970
    qint64 lastupdatetime = 0;
    QString nameShortPY;
    QString nameFullPY;
    QString aliasShortPY;
    QString aliasFullPY;

    static const KeyMap& keyMap();

    QString showName() const;
    QString showLevel() const;
    const QString& showPinYin() const;
    QString firstletter() const;
    bool canDelete() const { return true; }
    bool canForwarding() const { return true; }

    void copyWithBookEntity(const CustomerBookEntity& other);
    // Takes the lead's fields (its reminder mark included, not updateType) and counts the
    // customer as contacted now.
    void copyWithPendingEntity(const PendingMessageEntity& lead);
};

// The book's lists hold thousands of shared entries; a shared pointer is two plain pointers and
// moves as bytes, so inserting a row in a long list is one memory move, not one step per row.
Q_DECLARE_TYPEINFO(std::shared_ptr<CustomerBookEntity>, Q_RELOCATABLE_TYPE);
