#pragma once

#include "data/json/BaseData.h"

// A car purchase recorded for the customer.
class DealEntity : public BaseData<DealEntity> {
public:
    qint64 ID = 0;
    qint64 time = 0; // the upload time, whole seconds since 1970
    std::optional<qint64> specID;
    QString specName;
    std::optional<qint64> salesID; // who recorded it
    bool canEdit = false;          // recorded by the signed-in user
    bool noUploaded = false;       // deals are never queued on the device, so this stays off

    static const KeyMap& keyMap();

    QString timeHHmm() const; // the time of day of `time`
};
