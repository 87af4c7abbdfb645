#pragma once

#include "data/json/BaseData.h"

// One recorded deal as the server hands it back for showing or changing it: the customer, the
// car's VIN, the car model, the deal date and the address of the bill photo.
class DealSuccessData : public BaseData<DealSuccessData> {
public:
    qint64 ID = 0; // sent back as "id" when the deal is changed
    qint64 cid = 0;
    QString phonenumber;
    QString name;
    QString vin;
    qint64 brandid = 0;
    QString brandname;
    qint64 seriesid = 0;
    QString seriesname;
    qint64 specid = 0;
    QString specname;
    QString dealtime; // "yyyy-MM-dd"
    QString photourl;

    static const KeyMap& keyMap();
};
