#pragma once

#include "data/json/BaseData.h"

// An invoice as a JSON record with no fields: any JSON object maps to it and it holds nothing.
// Kept for the server's record set; no screen reads it.
class PiaoJuObject : public BaseData<PiaoJuObject> {
public:
    static const KeyMap& keyMap();
};
