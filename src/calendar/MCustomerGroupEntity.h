#pragma once

#include "calendar/MCustomer.h"

#include <QList>

// A group of customers as a customer list entry carries them: the customers ("data") and
// what happened to them ("updatetype").
class MCustomerGroupEntity : public BaseData<MCustomerGroupEntity> {
public:
    QList<MCustomer> datas;
    qint64 updateType = 0;

    static const KeyMap& keyMap();
};
