#pragma once

#include "data/json/BaseData.h"

#include <QString>

// One pending lead: a customer the dealership assigned to the salesperson who still has to be
// contacted. Levels and the follow-up state are held as their display texts. From JSON: levels
// and state arrive as codes, and the pinyin fields are made from "name" and "alias".
class PendingMessageEntity : public BaseData<PendingMessageEntity> {
public:
    qint64 cid = 0;
    int sex = 0;
    QString name;
    QString alias;
    QString phone;
    QString marklevel;
    QString forecastlevel;
    QString tracestate;
    QString mobilelocation;
    QString specname;
    QString lasttracerecord;
    int isnewclient = 0;
    int hasEventLabel = 0; // 1 while the customer has a reminder still ahead
    bool canDelete = false;
    bool canForwarding = false;
    QString nameShortPY;
    QString nameFullPY;
    QString aliasShortPY;
    QString aliasFullPY;

    // The assignment time is kept in milliseconds as the server sends it and answered in
    // whole seconds (the milliseconds divided by 1000, rounded toward zero).
    qint64 handletime() const { return handletimeMilliseconds_ / 1000; }
    void setHandletime(qint64 milliseconds) { handletimeMilliseconds_ = milliseconds; }

    static const KeyMap& keyMap();

    QString showName() const;
    QString showLevel() const;
    QString firstletter() const;

private:
    qint64 handletimeMilliseconds_ = 0;
};
