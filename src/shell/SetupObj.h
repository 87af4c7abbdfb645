#pragma once

#include "data/BaseData.h"

// The set-up information from the server: the newest version, where to get it, the message
// shown with it and whether the update is forced.
class SetupObj : public BaseData<SetupObj> {
public:
    QString AppLastVersion;
    QString AppUpaddress;
    QString Info;
    qint64 IsForce = 0; // non-zero: forced

    static const KeyMap& keyMap();
};
