#pragma once

#include "customers/PendingMessageEntity.h"

#include <QList>
#include <QSet>

// The pending leads in the order the server or the local store delivered them.
class PendingMessageData {
public:
    QList<PendingMessageEntity> pendingMessageEntityList;

    // Marks each lead whose customer is among `customersWithReminder` (the customers with a
    // reminder still ahead, as the reminder store answers them in one pass) and unmarks the
    // others. The caller reads that set off the main thread; marking is plain list work.
    void generateTimeEvent(const QSet<qint64>& customersWithReminder);
};
