#pragma once

#include "data/json/BaseData.h"

// One key and value of a customer-evaluation row, such as "car_sri" and a series name.
class MClientAnalyseDataBaseDatasItem : public BaseData<MClientAnalyseDataBaseDatasItem> {
public:
    QString dataKey;
    QString dataVal;

    static const KeyMap& keyMap();
};
