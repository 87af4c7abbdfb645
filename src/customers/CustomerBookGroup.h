#pragma once

#include "customers/CustomerBookEntity.h"

#include <QList>

// One group of a customer-book download: entries that are new or changed (updateType 1) or
// deleted (updateType 0).
class CustomerBookGroup : public BaseData<CustomerBookGroup> {
public:
    int updateType = 0;
    QList<CustomerBookEntity> datas;

    static const KeyMap& keyMap() {
        static const KeyMap map{
            {"updateType", &CustomerBookGroup::updateType, "updatetype"},
            {"datas", &CustomerBookGroup::datas, "data"},
        };
        return map;
    }
};
