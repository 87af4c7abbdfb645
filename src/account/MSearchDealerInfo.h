#pragma once

#include "data/json/BaseData.h"

// One dealer found by the dealer search of the registration.
class MSearchDealerInfo : public BaseData<MSearchDealerInfo> {
public:
    qint32 dealerId = 0;
    QString dealerName;

    static const KeyMap& keyMap();
};
