#pragma once

#include "data/json/BaseData.h"

// The set-up information: the newest version, where to get it, what to tell the user and
// whether the update is forced.
class SetupObj : public BaseData<SetupObj> {
public:
    QString AppLastVersion;
    QString AppUpaddress;
    QString Info;
    qint64 IsForce = 0; // non-zero: the update is forced

    static const KeyMap& keyMap();
};
