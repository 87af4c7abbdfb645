#pragma once

#include "data/json/BaseData.h"

// An order the customer placed, such as a price enquiry or a test drive.
class OrderDetailEntity : public BaseData<OrderDetailEntity> {
public:
    qint64 ID = 0;
    qint64 time = 0;  // whole seconds since 1970
    QString timeHHmm; // its time of day
    std::optional<qint64> type;
    QString specname;

    static const KeyMap& keyMap();
};
