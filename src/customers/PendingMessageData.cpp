#include "customers/PendingMessageData.h"

void PendingMessageData::generateTimeEvent(const QSet<qint64>& customersWithReminder) {
    for (PendingMessageEntity& lead : pendingMessageEntityList) {
        lead.hasEventLabel = customersWithReminder.contains(lead.cid) ? 1 : 0;
    }
}
