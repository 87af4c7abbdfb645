#pragma once

#include "data/json/BaseData.h"

// One day of the invoice-upload statistics: the day and how many invoices went up that day.
class FaPiaoSimpleEntity : public BaseData<FaPiaoSimpleEntity> {
public:
    QString time;
    qint64 totalnum = 0;

    static const KeyMap& keyMap();
};
