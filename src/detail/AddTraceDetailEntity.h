#pragma once

#include "data/json/BaseData.h"

// The server's answer to a follow-up note it was sent: the id under which it stored the note.
// An id below 1 means the note was not stored.
class AddTraceDetailEntity : public BaseData<AddTraceDetailEntity> {
public:
    std::optional<qint64> ID;

    static const KeyMap& keyMap();

    bool isStored() const { return ID && *ID >= 1; }
};
