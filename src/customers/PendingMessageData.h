#pragma once

#include "customers/PendingMessageEntity.h"

#include <QList>

// The pending leads in the order the server or the local store delivered them.
class PendingMessageData {
public:
    QList<PendingMessageEntity> pendingMessageEntityList;
};
