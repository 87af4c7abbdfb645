#pragma once

#include "data/json/BaseData.h"

// One dealer store the salesperson works for; its id goes with a purchase-code check.
class DianPuSimpleEntity : public BaseData<DianPuSimpleEntity> {
public:
    qint64 dealerID = 0;
    QString dealerName;

    static const KeyMap& keyMap();
};
